#pragma once
// Stage decorations: a turntable and a camera-aligned billboard.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace showroom {

// Turns about its own vertical axis by a fixed angle every frame.
class CarContainerAnimation : public eng::Component {
  public:
    float RotationIntensity = 0.5f;

    void update() override;
    static void reflect(eng::TypeBuilder<CarContainerAnimation>& b);
};

// Keeps the camera's orientation, so a flat sign always faces the view.
class BilboardRender : public eng::Component {
  public:
    void update() override;
    static void reflect(eng::TypeBuilder<BilboardRender>& b);
};

} // namespace showroom
