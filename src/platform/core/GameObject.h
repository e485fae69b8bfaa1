/*
 * Defines the object that owns components and the templates that search for them by C++ type.
 * Components enter through attach, which links them to their object and reports them to the world.
 * Searches start at this object and go down or up through the transforms, skipping components
 * already marked destroyed. Component's own search templates sit at the end because they need the
 * complete GameObject.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace eng {

// Owns its components through components_; transform_ is a plain pointer to one of them and is set
// in the constructor, so the walks here use it without a null test.
class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    Transform* transform() const { return transform_; }
    World& world() const { return *world_; }
    // Path of names from the root ("Canvas/Panel/Button").
    std::string path() const;

    template <class T, class... Args> T* addComponent(Args&&... args);
    Component* addComponent(const TypeInfo& type);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool survivesSceneLoad() const { return survives_; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class World;
    friend class Transform;
    Component* attach(std::unique_ptr<Component> c, const TypeInfo* type, unsigned hooks);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool survives_ = false;
    bool destroyed_ = false;
    bool awakeDone_ = false; // created hooks ran (deferred while inactive)
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// The hook mask comes from T at compile time, so a class need not be registered to get its frame
// hooks. The raw pointer is taken before the move because attach returns only a Component pointer.
template <class T, class... Args> T* GameObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), nullptr, hookBitsOf<T>());
    return raw;
}

template <class T> T* GameObject::getComponent() const {
    // The dynamic cast also accepts classes derived from T. With several matches the one added
    // first wins.
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
            out.push_back(t);
    return out;
}

// Depth first: this object is tried before its children, and one child's whole subtree before the
// next child. Unless inactive objects are included, an inactive object ends the search of its
// subtree.
template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (T* t = getComponent<T>())
        return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    transform_->walk([&](Transform& t) {
        GameObject* go = t.gameObject();
        // An inactive object is skipped by itself; its descendants fail the same test, because
        // their walk up the parents meets it.
        if (!includeInactive && !go->activeInHierarchy())
            return;
        for (T* c : go->getComponents<T>())
            out.push_back(c);
    });
    return out;
}

// Starts with the object itself and goes on to the root. Active state is not considered.
template <class T> T* GameObject::getComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->getComponent<T>())
            return c;
    return nullptr;
}

template <class T> T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}

} // namespace eng
