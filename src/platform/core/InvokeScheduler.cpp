/*
 * Keeps timed calls in one list and makes those that are due. Calls that finish, are cancelled or
 * lose their owner are only marked dead, and compact erases them once no run is in progress.
 * Indexes therefore stay steady while run walks the list, even when a call adds or cancels
 * entries.
 */
#include "platform/core/InvokeScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"

namespace eng {

void InvokeScheduler::add(Component& owner, const std::string& name, float now, float delay, float rate,
                          std::function<void()> fn) {
    if (!fn) {
        const TypeInfo* t = owner.typeInfo();
        const OpInfo* op = t ? t->op(name) : nullptr;
        if (!op) {
            LOG_WARN("scheduled call '%s' has no operation of that name on '%s'", name.c_str(),
                     owner.name().c_str());
            return;
        }
        // The closure holds a weak reference, so the call does nothing if the owner has died.
        Ref<Component> self(&owner);
        fn = [self, op] {
            if (Component* c = self.get())
                op->call(*c, nullptr, FieldContext{});
        };
    }
    entries_.push_back(
        {Ref<Component>(&owner), name, now + std::max(0.0f, delay), rate, std::move(fn), false});
}

void InvokeScheduler::end(Entry& e) {
    e.dead = true;
    holdsDead_ = true;
}

void InvokeScheduler::cancel(Component& owner, const std::string* name) {
    for (Entry& e : entries_)
        if (!e.dead && e.owner.ptrUnchecked() == &owner && (!name || e.name == *name))
            end(e);
}

bool InvokeScheduler::pending(const Component& owner, const std::string& name) const {
    for (const Entry& e : entries_)
        if (!e.dead && e.owner.ptrUnchecked() == &owner && e.name == name)
            return true;
    return false;
}

void InvokeScheduler::run(float now) {
    // Runs can nest; putting the outer value back keeps compact waiting until the outermost run is
    // through.
    bool outer = running_;
    running_ = true;
    // Index loop: a call may schedule more, and one due at once runs in this pass.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead)
            continue;
        if (!e.owner) {
            end(e);
            continue;
        }
        if (e.at > now + 1e-6f)
            continue;
        // Copied, and the entry settled before the call, because fn may grow entries_ and leave e
        // dangling.
        std::function<void()> fn = e.fn;
        // Steps from the due time, not from now, so lateness does not add up: due at 1.0 with rate
        // 0.5, a run at 2.2 calls once and leaves 1.5 for the next run.
        if (e.rate > 0.0f)
            e.at += std::max(e.rate, 0.001f);
        else
            end(e);
        fn();
    }
    running_ = outer;
}

void InvokeScheduler::compact() {
    if (!holdsDead_ || running_)
        return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    holdsDead_ = false;
}

} // namespace eng
