#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace eng {
class Camera;
}

namespace vehicle {

// Narrows the field of view while Z is held.
class CameraZoom : public eng::Component {
  public:
    eng::Ref<eng::Camera> Cam;
    float FOW = 45;

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<CameraZoom>& b);
};

} // namespace vehicle
