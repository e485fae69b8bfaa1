#pragma once
// Owns objects in reusable slots and hands out generation-checked handles to
// them. A freed slot's generation moves on, so every handle to its old object
// goes stale at once; lookups through a stale handle find nothing.
#include <memory>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Handle.h"

namespace eng {

template <class Tag, class T> class HandlePool {
  public:
    using Id = Handle<Tag>;

    // Stores the object in a free slot (the most recently freed first).
    Id insert(std::unique_ptr<T> value) {
        ENG_ASSERT(value != nullptr, "a pool slot needs an object");
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        ++count_;
        return Id(index, s.generation);
    }

    // The object, or null for the null handle, a stale one or one from elsewhere.
    T* get(Id id) const {
        if (id.index() >= slots_.size())
            return nullptr;
        const Slot& s = slots_[id.index()];
        return s.generation == id.generation() ? s.value.get() : nullptr;
    }

    // Not null, yet naming no live object here: its object is gone or it never came from this pool.
    bool isStale(Id id) const { return !id.isNull() && !get(id); }

    // Frees the slot; the object is destroyed after the slot no longer holds it.
    void erase(Id id) {
        T* live = get(id);
        ENG_ASSERT(live != nullptr, "erasing a handle that names nothing");
        if (!live)
            return;
        Slot& s = slots_[id.index()];
        std::unique_ptr<T> doomed = std::move(s.value);
        // Generation 0 is the null handle's.
        s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
        free_.push_back(id.index());
        --count_;
    }

    size_t size() const { return count_; }

    // Visits live objects in slot order; f must not insert or erase.
    template <class F> void forEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.value)
                f(*s.value);
    }

    void clear() {
        for (Slot& s : slots_) {
            if (s.value) {
                s.value.reset();
                s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
            }
        }
        free_.clear();
        for (uint32_t i = uint32_t(slots_.size()); i-- > 0;)
            free_.push_back(i);
        count_ = 0;
    }

  private:
    struct Slot {
        std::unique_ptr<T> value;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t count_ = 0;
};

} // namespace eng
