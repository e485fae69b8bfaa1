/*
 * Forwards a component's requests to its GameObject and, through that, to the World, passing
 * itself along as owner of its sequences and timed calls. The accessors and timing methods use
 * gameObject_ unchecked, so they need an attached component; setEnabled and isActiveAndEnabled
 * also work without one.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::compareTag(std::string_view t) const {
    return gameObject_->compareTag(t);
}

const std::string& Component::typeName() const {
    // Static because a reference is returned and must outlive the call.
    static const std::string empty;
    return type_ ? type_->name : empty;
}

// Setting the same value again notifies nobody. Before attachment only the flag changes.
void Component::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (gameObject_)
        world().componentEnabledChanged(*this, on);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::startSequence(Sequence seq) {
    // Unnamed sequences are stored under the empty name.
    world().startSequence(*this, std::string(), std::move(seq));
}
void Component::startSequence(const std::string& name, Sequence seq) {
    world().startSequence(*this, name, std::move(seq));
}
void Component::stopSequence(const std::string& name) {
    world().stopSequences(*this, &name);
}
void Component::stopAllSequences() {
    // Null instead of a name means the stop is not limited to one name.
    world().stopSequences(*this, nullptr);
}
bool Component::isSequenceRunning(const std::string& name) const {
    return world().sequenceRunning(*this, name);
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
    // The negative rate fills the place where invokeRepeating passes its interval, as a single
    // call has none.
    world().addInvoke(*this, name, delay, -1.0f, std::move(fn));
}
void Component::invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    world().addInvoke(*this, name, delay, rate, std::move(fn));
}
void Component::cancelInvoke(const std::string& name) {
    world().cancelInvokes(*this, &name);
}
void Component::cancelInvoke() {
    world().cancelInvokes(*this, nullptr);
}
bool Component::isInvoking(const std::string& name) const {
    return world().invoking(*this, name);
}

} // namespace eng
