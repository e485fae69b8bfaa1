/*
 * Declares a part that stores its two poses and a manager that drives its child parts with one
 * timer. The manager holds all the animation state; a part keeps none and just takes an offset.
 */
#pragma once
// A key-driven exploded view: each part blends between two local poses.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace showroom {

class ExplodePart : public eng::Component {
  public:
    // A local pose.
    struct TransformParams {
        eng::Vec3 Position;
        eng::Quat Rotation;
        // Unit scale by default, since a zero scale would collapse a part whose pose was never
        // filled in.
        eng::Vec3 Scale{1, 1, 1};
        static void reflect(eng::RecordBuilder<TransformParams>& b);
    };
    TransformParams m_finalTransform;
    TransformParams m_initialTransform;

    const TransformParams& FinalTransform() const { return m_finalTransform; }
    const TransformParams& InitialTransform() const { return m_initialTransform; }
    // 0 shows the initial pose, 1 the final one.
    void ApplyExplodeOffset(float offset);
    static void reflect(eng::TypeBuilder<ExplodePart>& b);
};

class ExplodePartManager : public eng::Component {
  public:
    enum class AnimationDirection { Forward = 0, Reverse = 1 };
    // Seconds for a full move from one pose to the other.
    float m_animationTime = 1;
    int m_key = 0;
    // Seconds travelled from the initial pose, not a fraction; it falls while the direction is
    // Reverse.
    float m_animationProgress = 0;
    AnimationDirection m_currentDirection = AnimationDirection::Reverse;
    // Rebuilt on waking, so entries set beforehand are replaced.
    std::vector<eng::Ref<ExplodePart>> m_explodeParts;

    void awake() override;
    void update() override;
    static float EaseInOutSine(float v);
    static void reflect(eng::TypeBuilder<ExplodePartManager>& b);

  private:
    eng::Sequence PlayExplodeAnimation();
    void apply();
};

} // namespace showroom
