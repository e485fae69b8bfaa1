/*
 * Builds an object around its transform, attaches and finds components, and tells the world when
 * tag, active state or components change. Hierarchy state is computed on demand by walking up the
 * parents, so switching one object needs no update of its children's flags.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

// The transform is wired by hand instead of through attach, so componentAdded is not called for
// it. It is the first entry of components_.
GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->type_ = Registry::instance().find("Transform");
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_)
            return false;
    return !destroyed_;
}

void GameObject::setTag(std::string t) {
    if (t == tag_)
        return;
    std::string from = std::move(tag_);
    tag_ = std::move(t);
    world_->tagChanged(*this, from);
}

void GameObject::setActive(bool on) {
    if (on == activeSelf_)
        return;
    world_->lookupsChanged();
    // Only a change of the hierarchy state is reported: switching an object on under an inactive
    // parent goes from false to false and sends nothing.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    bool now = activeInHierarchy();
    if (was != now)
        world_->activeChanged(*this, now);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, unsigned hooks) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // The templated addComponent passes no type, so it is found by the object's dynamic type and
    // stays null when that class is unregistered.
    raw->type_ = type ? type : Registry::instance().findByTypeId(typeid(*raw).name());
    raw->hooks_ = hooks;
    components_.push_back(std::move(c));
    world_->componentAdded(*raw);
    return raw;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create)
        return nullptr;
    return attach(type.create(), &type, type.hooks);
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->type_ && c->type_->name == typeName)
            return c.get();
    return nullptr;
}

} // namespace eng
