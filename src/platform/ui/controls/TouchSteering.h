#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

// An on-screen steering wheel: a finger turns it about its centre, it
// springs back when released, and its angle over maxAngle feeds `axis`.
class TouchSteering : public Component, public PointerHandler {
  public:
    std::string axis = "Horizontal";
    float maxAngle = 200;    // degrees of wheel turn at full lock
    float returnSpeed = 400; // degrees per second back to centre
    float deadRadius = 20;   // pixels around the centre that do not turn it

    float angle() const { return angle_; }
    float value() const { return maxAngle > 0 ? angle_ / maxAngle : 0.0f; }
    bool isHeld() const { return finger_ != kNone; }

    void update() override;
    void onDisable() override;
    unsigned pointerEvents() const override {
        return PointerDownBit | PointerUpBit | DragBit | InitializeDragBit;
    }
    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData&) override {}

    static void reflect(TypeBuilder<TouchSteering>& b);

  private:
    static constexpr int kNone = -1000;
    float pointerAngle(Vec2 screen, bool& inside) const;
    void turnTo(Vec2 screen);
    void publish();
    int finger_ = kNone;
    float angle_ = 0;
    float lastPointer_ = 0;
    bool lastInside_ = true;
};

} // namespace eng
