#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace eng {
class Graphic;
class RectTransform;
struct PointerEventData;
} // namespace eng

namespace vehicle {

// An on-screen steering wheel turned with a finger; springs back when released.
class SteeringWheel : public eng::Component {
  public:
    eng::Ref<eng::Graphic> UI_Element;
    eng::Ref<eng::RectTransform> rectT;
    eng::Vec2 centerPoint;
    float maximumSteeringAngle = 200;
    float wheelReleasedSpeed = 200;
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;

    float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
    float GetAngle() const { return wheelAngle; }
    void PressEvent(eng::PointerEventData& e);
    void DragEvent(eng::PointerEventData& e);
    void ReleaseEvent(eng::PointerEventData& e);
    // The car's steering (-1 to 1) from any source; drawn while no finger holds the wheel.
    void showSteering(float value);
    // Pointer positions in screen pixels (what the event handlers pass on).
    void press(eng::Vec2 pointer);
    void drag(eng::Vec2 pointer);
    void release(eng::Vec2 pointer);

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<SteeringWheel>& b);

  private:
    float shownSteering_ = 0;
    float pointerAngle(eng::Vec2 pointer) const;
};

} // namespace vehicle
