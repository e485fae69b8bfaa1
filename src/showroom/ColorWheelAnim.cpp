/*
 * Scales swatches up or down in list order, each starting 0.04 s after the one before. Index 5
 * starts at 0.2 s and is done at 0.28 s. Null entries are skipped but still use up their turn.
 */
#include "showroom/ColorWheelAnim.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

using namespace eng;

namespace showroom {

namespace {
constexpr float kSwatchTime = 0.08f;
constexpr float kSwatchStagger = 0.04f;
} // namespace

void ColorWheelAnim::reflect(TypeBuilder<ColorWheelAnim>&) {}

void ColorWheelAnim::SetBeginState(const std::vector<Transform*>& targetTfs) {
    for (Transform* t : targetTfs)
        if (t)
            t->setLocalScale({0, 0, 0});
}

void ColorWheelAnim::PlayForward(const std::vector<Transform*>& targetTfs) {
    for (size_t i = 0; i < targetTfs.size(); ++i)
        if (targetTfs[i])
            Tween::scale(targetTfs[i], Vec3{1, 1, 1}, kSwatchTime).setDelay(kSwatchStagger * float(i));
}

void ColorWheelAnim::PlayBackward(const std::vector<Transform*>& targetTfs, std::function<void()> callback) {
    for (size_t i = 0; i < targetTfs.size(); ++i) {
        if (!targetTfs[i])
            continue;
        Tween tw = Tween::scale(targetTfs[i], Vec3{0, 0, 0}, kSwatchTime).setDelay(kSwatchStagger * float(i));
        // All tweens last equally long and the last has the longest delay, so its end is the end
        // of the whole run.
        if (i + 1 == targetTfs.size() && callback)
            tw.onComplete(callback);
    }
    // No tween carries the callback here, so it runs at once.
    if ((targetTfs.empty() || !targetTfs.back()) && callback)
        callback();
}

} // namespace showroom
