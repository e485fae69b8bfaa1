#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
struct PointerEventData;
}

namespace showroom {

class ColorWheelAnim;

// The ring of colour swatches that a body tap opens at the tap point; a
// swatch tap sends its colour to the body and closes the ring.
class ColorWheel : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Transform>> colorTfs;
    eng::Ref<eng::Transform> rootTransform;
    bool isOpened = false;
    eng::Ref<ColorWheelAnim> anim;
    std::vector<eng::Color> colors;

    void start() override;
    void onDestroy() override;
    void ClickBodyEvent(bool click);
    void OnClickChild(eng::GameObject* go, eng::PointerEventData& eventData);
    void ShowColorWheel(bool show);
    void SetPosition();
    void SetBeginState();
    void InitColliderAddListeners();
    static void reflect(eng::TypeBuilder<ColorWheel>& b);

  private:
    std::vector<eng::Transform*> swatches() const;
};

} // namespace showroom
