#include "platform/physics/WheelStore.h"

#include <algorithm>

namespace eng {

WheelId WheelStore::add(BodyId body, const WheelSettings& settings) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    // Bodies in slot order, each one's wheels in the order they came: the
    // order the solve has always visited them in.
    auto at = std::upper_bound(recs_.begin(), recs_.end(), body.index(),
                               [](uint32_t b, const WheelRec& r) { return b < r.body.index(); });
    size_t pos = size_t(at - recs_.begin());
    WheelRec rec;
    rec.id = WheelId(index, slots_[index].generation);
    rec.body = body;
    rec.state.settings = settings;
    rec.state.suspensionLength = rec.state.prevSuspensionLength = std::max(0.0f, settings.suspensionDistance);
    recs_.insert(at, rec);
    renumberFrom(pos);
    runsDirty_ = true;
    return rec.id;
}

void WheelStore::remove(WheelId id) {
    if (!get(id))
        return;
    Slot& s = slots_[id.index()];
    size_t pos = s.at;
    recs_.erase(recs_.begin() + std::ptrdiff_t(pos));
    // Generation 0 is the null handle's.
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    s.at = kFree;
    free_.push_back(id.index());
    renumberFrom(pos);
    runsDirty_ = true;
}

void WheelStore::renumberFrom(size_t first) {
    for (size_t i = first; i < recs_.size(); ++i)
        slots_[recs_[i].id.index()].at = uint32_t(i);
}

} // namespace eng
