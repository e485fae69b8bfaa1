#pragma once
// Every wheel of a physics world in one array, each body's wheels side by side
// and the bodies in slot order: a step walks the array once, front to back,
// for all cars, and a car's four wheels share a few cache lines. Handles go
// through a slot table, so a record can move when wheels come or go.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/WheelModel.h"

namespace eng {

struct BodyRec;

struct WheelRec {
    WheelId id = kNoPhysicsId;
    BodyId body = kNoPhysicsId;
    WheelState state;
    // The drawn steering turn, kept while the steer angle holds.
    mutable bool steerValid = false;
    mutable float steerFor = 0;
    mutable Quat steerTurn;
    // The steered forward in the body's frame, kept the same way for the solve.
    bool headingValid = false;
    float headingFor = 0;
    btVector3 heading{0, 0, 1};
    // The tyre forces of the last step (N), where the next step's solve starts.
    float warmForward = 0, warmSide = 0;
};

class WheelStore {
    static constexpr uint32_t kFree = UINT32_MAX;
    struct Slot {
        uint32_t generation = 1;
        uint32_t at = kFree; // position in recs_
    };

  public:
    // One body's wheels: records [first, first + count) of the store.
    struct Run {
        BodyRec* body = nullptr;
        uint32_t first = 0, count = 0;
    };

    // Files the wheel after the wheels of the bodies up to its own body's slot.
    // Records after it move; pointers into the store hold until the next add or remove.
    WheelId add(BodyId body, const WheelSettings& settings);
    // The others move up to close the gap.
    void remove(WheelId id);
    // The wheel, or null for the null handle, a stale one or one from elsewhere.
    WheelRec* get(WheelId id) const {
        if (id.index() >= slots_.size())
            return nullptr;
        const Slot& s = slots_[id.index()];
        if (s.generation != id.generation() || s.at == kFree)
            return nullptr;
        return const_cast<WheelRec*>(&recs_[s.at]);
    }
    bool isStale(WheelId id) const { return !id.isNull() && !get(id); }
    size_t size() const { return recs_.size(); }
    WheelRec* data() { return recs_.data(); }

    // The runs of the bodies that have wheels, in store order. `body` maps a
    // body handle to its record; the list is made again only after a change.
    template <class BodyOf> const std::vector<Run>& runs(BodyOf&& bodyOf) {
        if (runsDirty_) {
            runs_.clear();
            for (uint32_t i = 0; i < recs_.size();) {
                uint32_t j = i;
                while (j < recs_.size() && recs_[j].body == recs_[i].body)
                    ++j;
                if (BodyRec* b = bodyOf(recs_[i].body))
                    runs_.push_back({b, i, j - i});
                i = j;
            }
            runsDirty_ = false;
        }
        return runs_;
    }
    // Bodies came or went: the runs are looked up again before the next walk.
    void bodiesChanged() { runsDirty_ = true; }

  private:
    void renumberFrom(size_t first);

    std::vector<WheelRec> recs_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Run> runs_;
    bool runsDirty_ = true;
};

} // namespace eng
