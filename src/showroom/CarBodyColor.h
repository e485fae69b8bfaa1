#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace eng {
struct PointerEventData;
}

namespace showroom {

class ColorItem;

// Repaints every body part with a wave that spreads from where the swatch
// tap's ray meets the scene, then makes the new colour the base colour.
class CarBodyColor : public eng::Component {
  public:
    eng::Ref<eng::Transform> cacheTransform;
    int dragDate = 5;
    std::vector<eng::Ref<ColorItem>> items;
    int count = 0;
    eng::Color targetColor;
    float startOffset = -5.5f;
    float endOffset = 50;
    float duration = 1.5f;

    void start() override;
    void onDestroy() override;
    void ClickColorWheelEvent(eng::Color color, eng::PointerEventData& eventData);
    void OnClickBody(eng::GameObject* go, eng::PointerEventData& eventData);
    void TweenColorComplete();
    static float easeInCubic(float time, float duration, float start, float end);
    static void reflect(eng::TypeBuilder<CarBodyColor>& b);

  private:
    eng::Sequence TweenOffset();
    int wavesFinished_ = 0;
};

} // namespace showroom
