/*
 * Moves a set of parts between an initial and a final transform when a key is released. The
 * manager's update() flips the direction and restarts a sequence, which adds or subtracts frame
 * time from m_animationProgress. apply() turns that progress into an eased fraction and hands it
 * to the parts, which blend their own two transforms. Progress is kept between runs, so a release
 * halfway turns the motion round from the current pose.
 */
#include "showroom/ExplodePart.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

using namespace eng;

namespace showroom {

void ExplodePart::TransformParams::reflect(RecordBuilder<TransformParams>& b) {
    ENG_FIELD(b, Position);
    ENG_FIELD(b, Rotation);
    ENG_FIELD(b, Scale);
}

void ExplodePart::reflect(TypeBuilder<ExplodePart>& b) {
    ENG_FIELD(b, m_finalTransform);
    ENG_FIELD(b, m_initialTransform);
    b.property<TransformParams>(
        "FinalTransform", [](const ExplodePart& p) { return p.m_finalTransform; },
        [](ExplodePart& p, const TransformParams& v) { p.m_finalTransform = v; });
    b.property<TransformParams>(
        "InitialTransform", [](const ExplodePart& p) { return p.m_initialTransform; },
        [](ExplodePart& p, const TransformParams& v) { p.m_initialTransform = v; });
    ENG_OP(b, ApplyExplodeOffset);
}

// offset is a fraction, held to 0..1: at 0.25 a part going from x = 0 to x = 4 stands at x = 1.
void ExplodePart::ApplyExplodeOffset(float offset) {
    const float t = mathf::clamp01(offset);
    Transform* tf = transform();
    tf->setLocalPosition(Vec3::lerp(m_initialTransform.Position, m_finalTransform.Position, t));
    tf->setLocalRotation(Quat::slerp(m_initialTransform.Rotation, m_finalTransform.Rotation, t));
    tf->setLocalScale(Vec3::lerp(m_initialTransform.Scale, m_finalTransform.Scale, t));
}

void ExplodePartManager::reflect(TypeBuilder<ExplodePartManager>& b) {
    ENG_FIELD(b, m_animationTime).nonNegative();
    ENG_FIELD(b, m_key);
    ENG_FIELD(b, m_animationProgress).runtime();
    ENG_FIELD(b, m_currentDirection).runtime();
    ENG_FIELD(b, m_explodeParts);
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with slow ends: 0.25 gives about 0.15.
float ExplodePartManager::EaseInOutSine(float v) {
    return -0.5f * (std::cos(mathf::PI * v) - 1);
}

void ExplodePartManager::awake() {
    m_animationProgress = 0;
    // Starting in Reverse makes the first key release flip to Forward.
    m_currentDirection = AnimationDirection::Reverse;
    m_explodeParts.clear();
    for (ExplodePart* p : gameObject()->getComponentsInChildren<ExplodePart>(true))
        m_explodeParts.push_back(p);
}

void ExplodePartManager::update() {
    if (!InputApi::getKeyUp(m_key))
        return;
    m_currentDirection = m_currentDirection == AnimationDirection::Forward ? AnimationDirection::Reverse
                                                                           : AnimationDirection::Forward;
    // The running sequence has to stop first, or two of them would change m_animationProgress in
    // the same frame.
    stopSequence("PlayExplodeAnimation");
    startSequence("PlayExplodeAnimation", PlayExplodeAnimation());
}

void ExplodePartManager::apply() {
    // A zero time yields fraction 1 in place of a division by zero.
    const float v = m_animationTime > 0 ? m_animationProgress / m_animationTime : 1.0f;
    const float eased = EaseInOutSine(v);
    for (auto& p : m_explodeParts)
        if (p)
            p->ApplyExplodeOffset(eased);
}

Sequence ExplodePartManager::PlayExplodeAnimation() {
    apply();
    for (;;) {
        co_await NextFrame();
        const float dt = world().deltaTime();
        m_animationProgress += m_currentDirection == AnimationDirection::Forward ? dt : -dt;
        if (m_animationProgress > 0 && m_animationProgress < m_animationTime) {
            apply();
            continue;
        }
        // The last step usually overshoots: with a time of 1, going from 0.98 by 0.04 gives 1.02,
        // which is cut to 1. The apply() that follows then lands the parts exactly on an end pose,
        // and a later reversal starts from a valid value.
        m_animationProgress = mathf::clamp(m_animationProgress, 0.0f, m_animationTime);
        apply();
        co_return;
    }
}

} // namespace showroom
