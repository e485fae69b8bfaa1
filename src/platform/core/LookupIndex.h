#pragma once
// The indexes behind the world's type and tag lookups: live objects and
// components in object order, inactive ones included; queries filter by
// activity. An index is built by the first lookup of its type or tag and
// kept up to date from then on: a made object or component is filed in
// place, the dead are swept before the next lookup (and before their memory
// goes), so spawning never costs a world scan.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace eng {

class LookupIndex {
  public:
    using Objects = std::vector<std::unique_ptr<GameObject>>;
    // `objects` is the world's list, scanned when an index is first built.
    explicit LookupIndex(const Objects& objects) : objects_(objects) {}

    template <class T> const std::vector<T*>& ofType() const;
    const std::vector<GameObject*>& withTag(std::string_view tag) const;

    // Moves on whenever a lookup could answer differently.
    unsigned long long version() const { return version_; }
    void changed() { ++version_; }
    // A new object joins its tag's index; its components come through componentAdded.
    void objectMade(GameObject& go);
    void componentAdded(Component& c);
    void tagChanged(GameObject& go, const std::string& from);
    // Objects or components died: they are swept before the next lookup.
    void holdDead();
    void sweep() const;

  private:
    struct TypeIndexBase {
        virtual ~TypeIndexBase() = default;
        virtual void add(Component& c) = 0;
        virtual void sweepDead() = 0;
    };
    template <class T> struct TypeIndexOf final : TypeIndexBase {
        std::vector<T*> list;
        void add(Component& c) override {
            if (auto* t = dynamic_cast<T*>(&c))
                fileInOrder(list, t);
        }
        void sweepDead() override {
            std::erase_if(list, [](T* t) { return dead(t); });
        }
    };
    // Object order: by object, then by component, as both are numbered when made.
    static bool before(const Component* a, const Component* b) {
        unsigned long long ga = a->gameObject()->instanceId(), gb = b->gameObject()->instanceId();
        return ga != gb ? ga < gb : a->instanceId() < b->instanceId();
    }
    static bool dead(const Component* c) { return !c->alive() || c->gameObject()->destroyed(); }
    template <class T, class Before> static void fileInOrder(std::vector<T*>& list, T* item, Before less) {
        if (list.empty() || less(list.back(), item))
            list.push_back(item);
        else
            list.insert(std::upper_bound(list.begin(), list.end(), item, less), item);
    }
    template <class T> static void fileInOrder(std::vector<T*>& list, T* item) {
        fileInOrder(list, item, [](const T* a, const T* b) { return before(a, b); });
    }

    const Objects& objects_;
    unsigned long long version_ = 1;
    mutable std::unordered_map<std::type_index, std::unique_ptr<TypeIndexBase>> types_;
    mutable std::unordered_map<std::string, std::vector<GameObject*>> tags_;
    mutable bool holdsDead_ = false;
};

template <class T> const std::vector<T*>& LookupIndex::ofType() const {
    sweep();
    std::unique_ptr<TypeIndexBase>& slot = types_[std::type_index(typeid(T))];
    if (!slot) {
        auto index = std::make_unique<TypeIndexOf<T>>();
        for (auto& o : objects_) {
            if (o->destroyed())
                continue;
            for (auto& c : o->components())
                if (c->alive())
                    index->add(*c);
        }
        slot = std::move(index);
    }
    return static_cast<const TypeIndexOf<T>*>(slot.get())->list;
}

} // namespace eng
