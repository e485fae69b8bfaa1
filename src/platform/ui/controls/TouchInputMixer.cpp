/*
 * Merges what several controls hold into one virtual key or axis state. Each entry is filed under
 * its owner, so one control letting go leaves the others' input in place, and every change pushes
 * the merged result to the world's input.
 */
#include "platform/ui/controls/TouchInputMixer.h"

namespace eng {

TouchInputMixer& TouchInputMixer::of(World& w) {
    if (auto* m = w.getSystem<TouchInputMixer>())
        return *m;
    return *w.addSystem<TouchInputMixer>(w);
}

void TouchInputMixer::setKey(int code, const void* owner, bool held) {
    if (code <= 0)
        return;
    if (held)
        keys_[code][owner] = true;
    else if (auto it = keys_.find(code); it != keys_.end())
        it->second.erase(owner);
    applyKey(code);
}

void TouchInputMixer::setAxis(const std::string& axis, const void* owner, float value) {
    if (axis.empty())
        return;
    // Zero means no contribution, so the owner's entry is removed rather than stored.
    if (value != 0.0f)
        axes_[axis][owner] = value;
    else if (auto it = axes_.find(axis); it != axes_.end())
        it->second.erase(owner);
    applyAxis(axis);
}

void TouchInputMixer::release(const void* owner) {
    // Emptied inner maps stay in place, so applyKey can run inside this loop without disturbing
    // it.
    for (auto& [code, holders] : keys_)
        if (holders.erase(owner))
            applyKey(code);
    for (auto& [axis, values] : axes_)
        if (values.erase(owner))
            applyAxis(axis);
}

void TouchInputMixer::applyKey(int code) {
    auto it = keys_.find(code);
    world_.input().setVirtualKey(code, it != keys_.end() && !it->second.empty());
}

void TouchInputMixer::applyAxis(const std::string& axis) {
    float sum = 0;
    if (auto it = axes_.find(axis); it != axes_.end())
        for (auto& [owner, v] : it->second)
            sum += v;
    // Opposite values cancel, 1 and -1 giving 0; two of 0.8 sum to 1.6 and are cut to 1.
    world_.input().setVirtualAxis(axis, mathf::clamp(sum, -1.0f, 1.0f));
}

void TouchInputMixer::onSceneUnloading() {
    // The maps name the keys and axes to reset, so they are cleared last.
    for (auto& [code, holders] : keys_)
        world_.input().setVirtualKey(code, false);
    for (auto& [axis, values] : axes_)
        world_.input().setVirtualAxis(axis, 0);
    keys_.clear();
    axes_.clear();
}

} // namespace eng
