#pragma once
#include <memory>

namespace eng {

// Shared liveness flag: references to engine objects read null once the
// object has been destroyed, as game code expects of a missing reference.
struct LifeToken {
    bool alive = true;
};

class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { token_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    bool alive() const { return token_->alive; }
    unsigned long long instanceId() const { return id_; }

  protected:
    void markDead() { token_->alive = false; }
    friend class World;
    std::shared_ptr<LifeToken> token_;
    unsigned long long id_ = 0;
};

// A weak reference to an engine object (game object or component).
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptrUnchecked()), token_(o.token()) {}

    void reset(T* p) {
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->lifeToken() : nullptr;
    }
    T* get() const { return (ptr_ && token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    T* ptrUnchecked() const { return ptr_; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

} // namespace eng
