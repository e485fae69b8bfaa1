#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Sequence;
struct TypeInfo;
template <class C> class TypeBuilder;
template <class R> class RecordBuilder;

// Which per-frame hooks a component type overrides; types without a hook are
// never visited for it.
enum HookBits : unsigned {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
    HookLateUpdate = 1u << 2,
    HookGui = 1u << 3,
};

class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    // Registered type name ("Rigidbody", "ParkingManager"); empty when unregistered.
    const std::string& typeName() const;
    const TypeInfo* typeInfo() const { return type_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Lifecycle and frame hooks, called by the world in the order of the
    // frame (see World::frame).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    // After every field was set from a scene or template file.
    virtual void onFieldsLoaded() {}

    // Timed sequences owned by this component; they end with its object.
    void startSequence(Sequence seq);
    void startSequence(const std::string& name, Sequence seq);
    void stopSequence(const std::string& name);
    void stopAllSequences();
    bool isSequenceRunning(const std::string& name) const;

    // Scheduled calls by name; without a function the registered operation
    // of that name is called.
    void invoke(const std::string& name, float delay, std::function<void()> fn = {});
    void invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn = {});
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    unsigned hooks() const { return hooks_; }
    bool started() const { return started_; }

  private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable ran without a matching onDisable
    bool destroyed_ = false;
    bool queuedForStart_ = false; // in the world's list of components waiting to start
    int startOrder_ = -1;
};

template <class T> constexpr unsigned hookBitsOf() {
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        bits |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        bits |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        bits |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>)
        bits |= HookGui;
    return bits;
}

} // namespace eng
