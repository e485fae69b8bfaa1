#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace showroom {

// Grows and shrinks the swatches one after another.
class ColorWheelAnim : public eng::Component {
  public:
    void SetBeginState(const std::vector<eng::Transform*>& targetTfs);
    void PlayForward(const std::vector<eng::Transform*>& targetTfs);
    // `callback` runs when the last swatch has shrunk.
    void PlayBackward(const std::vector<eng::Transform*>& targetTfs, std::function<void()> callback);
    static void reflect(eng::TypeBuilder<ColorWheelAnim>& b);
};

} // namespace showroom
