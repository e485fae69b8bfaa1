#pragma once
#include <map>
#include <string>

#include "platform/core/World.h"

namespace eng {

// Combines the on-screen controls of a world into the input layer: a key is
// held while any control bound to it is held, an axis is the clamped sum of
// the controls on it (throttle and brake pedals share "Vertical").
class TouchInputMixer : public WorldSystem {
  public:
    explicit TouchInputMixer(World& w) : world_(w) {}
    static TouchInputMixer& of(World& w);

    void setKey(int code, const void* owner, bool held);
    void setAxis(const std::string& axis, const void* owner, float value);
    // Drops everything `owner` holds.
    void release(const void* owner);
    void onSceneUnloading() override;

  private:
    void applyKey(int code);
    void applyAxis(const std::string& axis);
    World& world_;
    std::map<int, std::map<const void*, bool>> keys_;
    std::map<std::string, std::map<const void*, float>> axes_;
};

} // namespace eng
