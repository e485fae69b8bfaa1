#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace garage {

// Axis-driven orbit for looking at a model: turns the pivot and eases the
// camera round it.
class ModelViewControls : public eng::Component {
  public:
    int yMinLimit = 0;
    int yMaxLimit = 90;
    eng::Quat currentRotation, desiredRotation, rotation;
    float yDeg = 15;
    float xDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 3;
    float maxDistance = 6;
    float minDistance = 9;
    eng::Vec3 position;
    float sensitivity = 1.25f;
    eng::Ref<eng::GameObject> targetObject;
    eng::Ref<eng::GameObject> camObject;
    float Zoom = 0;
    float ZoomMin = -4;
    float ZoomMax = 4;
    float ZoomMultplier = 8;

    void start() override;
    void update() override;
    void CameraControlUpdate();
    static void reflect(eng::TypeBuilder<ModelViewControls>& b);
};

} // namespace garage
