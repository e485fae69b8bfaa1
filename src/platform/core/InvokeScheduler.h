#pragma once
// Calls scheduled by name on a component: once after a delay, or repeating
// at a rate. They end with their owner.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace eng {

class Component;

class InvokeScheduler {
  public:
    // First call at `now + delay`; a positive `rate` repeats it. Without a
    // function the owner's registered operation of that name is called.
    void add(Component& owner, const std::string& name, float now, float delay, float rate,
             std::function<void()> fn);
    // Cancels the owner's calls of that name (all of them when null).
    void cancel(Component& owner, const std::string* name);
    bool pending(const Component& owner, const std::string& name) const;
    // Makes the calls that are due at `now`.
    void run(float now);
    // Drops ended calls; waits while calls are being made.
    void compact();

  private:
    struct Entry {
        Ref<Component> owner;
        std::string name;
        float at = 0;
        float rate = -1;
        std::function<void()> fn;
        bool dead = false;
    };
    void end(Entry& e);

    std::vector<Entry> entries_;
    bool holdsDead_ = false;
    bool running_ = false;
};

} // namespace eng
