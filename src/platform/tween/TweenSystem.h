#pragma once
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/TweenState.h"

namespace eng {

// Runs a world's tweens once per frame, in the world's late-update step
// (after every component's lateUpdate, before rendering), so a frame draws
// the values its tweens reached. Tweens keep playing while their object is
// inactive and end when it is destroyed. Tweens without an owner end when
// the scene unloads, since nothing else would tell them their target left.
class TweenSystem : public WorldSystem {
  public:
    explicit TweenSystem(World& world) : world_(world) {}

    // The world's tween system, installed on first use.
    static TweenSystem& of(World& world);

    void add(std::shared_ptr<TweenState> tween);
    // Ends the tweens that belong to target (its own, or those of its
    // components when it is a game object); returns how many ended.
    int kill(const Object* target, bool complete = false);
    void killAll(bool complete = false);
    bool isTweening(const Object* target) const;
    // Tweens still in their delay or playing.
    int activeCount() const;
    World& world() const { return world_; }

    void lateUpdate() override;
    void onSceneUnloading() override;

  private:
    void compact();

    World& world_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
    bool stepping_ = false;
};

} // namespace eng
