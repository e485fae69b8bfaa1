#pragma once
// Small components for the sandbox scene and the runner's own tests.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/math/Math.h"

namespace eng {
class Registry;
}

namespace app {

// Turns its object about an axis at a steady rate.
class Spinner : public eng::Component {
  public:
    eng::Vec3 degreesPerSecond{0, 45, 0};
    void update() override;
    static void reflect(eng::TypeBuilder<Spinner>& b);
};

// Shows and hides a target on a timed sequence.
class Blinker : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;
    float interval = 0.5f;
    int blinks = 0;
    void start() override;

    static void reflect(eng::TypeBuilder<Blinker>& b);

  private:
    eng::Sequence blink();
};

// A counter that buttons and scripts can bump; logs each change.
class Counter : public eng::Component {
  public:
    int count = 0;
    std::string label = "counter";
    void Increment();
    void Add(int amount);
    int Get() { return count; }
    static void reflect(eng::TypeBuilder<Counter>& b);
};

void registerSandbox(eng::Registry& r);

} // namespace app
