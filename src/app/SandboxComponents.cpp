/*
 * Gives three small components their behaviour and registers their types with the engine. One
 * turns its object every frame, one toggles a target from a coroutine that its start hook
 * launches, and one keeps an integer count that is logged on every Add.
 */
#include "app/SandboxComponents.h"

#include <algorithm>
#include <climits>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace app {

void Spinner::reflect(eng::TypeBuilder<Spinner>& b) {
    ENG_FIELD(b, degreesPerSecond);
}

void Blinker::reflect(eng::TypeBuilder<Blinker>& b) {
    ENG_FIELD(b, target);
    ENG_FIELD(b, interval);
    ENG_FIELD(b, blinks);
}

void Counter::reflect(eng::TypeBuilder<Counter>& b) {
    ENG_FIELD(b, count);
    ENG_FIELD(b, label);
    ENG_OP(b, Increment);
    ENG_OP(b, Add);
    ENG_OP(b, Get);
}

void Spinner::update() {
    // Scaling by the frame time keeps the rate steady: 45 degrees per second over a 0.02 s frame
    // turns 0.9 degrees.
    transform()->rotate(degreesPerSecond * eng::Time::deltaTime(), eng::Space::Self);
}

void Blinker::start() {
    startSequence("Blink", blink());
}

eng::Sequence Blinker::blink() {
    for (;;) {
        co_await eng::WaitForSeconds(interval);
        // Looked up again after each wait; with no target the toggle is skipped and the loop keeps
        // waiting.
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
    // Scripts pass any int; the count stops at the ends instead of wrapping.
    long long next = (long long)count + amount;
    // The sum is made in 64 bits, so INT_MAX plus 1 clamps to INT_MAX and the mismatch below picks
    // the warning.
    count = int(std::clamp<long long>(next, INT_MIN, INT_MAX));
    if (next != count)
        LOG_WARN("%s stays at %d: adding %d would pass the end of its range", label.c_str(), count, amount);
    else
        LOG_INFO("%s is now %d", label.c_str(), count);
}

void registerSandbox(eng::Registry& r) {
    if (!r.once("sandbox"))
        return;
    ENG_REFLECT(r, Spinner);
    ENG_REFLECT(r, Blinker);
    ENG_REFLECT(r, Counter);
}

} // namespace app
