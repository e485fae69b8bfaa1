#include "app/SandboxComponents.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace app {

void Spinner::update() {
    transform()->rotate(degreesPerSecond * eng::Time::deltaTime(), eng::Space::Self);
}

void Blinker::start() {
    startSequence("Blink", blink());
}

eng::Sequence Blinker::blink() {
    for (;;) {
        co_await eng::WaitForSeconds(interval);
        if (eng::GameObject* t = target.get()) {
            t->setActive(!t->activeSelf());
            ++blinks;
        }
    }
}

void Counter::Increment() {
    Add(1);
}
void Counter::Add(int amount) {
    count += amount;
    LOG_INFO("%s is now %d", label.c_str(), count);
}

void registerSandbox(eng::Registry& r) {
    if (!r.once("sandbox"))
        return;
    r.add<Spinner>("Spinner").field("degreesPerSecond", &Spinner::degreesPerSecond);
    r.add<Blinker>("Blinker")
        .field("target", &Blinker::target)
        .field("interval", &Blinker::interval)
        .field("blinks", &Blinker::blinks);
    r.add<Counter>("Counter")
        .field("count", &Counter::count)
        .field("label", &Counter::label)
        .op("Increment", &Counter::Increment)
        .op("Add", &Counter::Add)
        .op("Get", &Counter::Get);
}

} // namespace app
