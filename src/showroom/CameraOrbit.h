#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace showroom {

// Orbit settings: pitch and yaw limits, rotation smoothing and drag ratio.
struct CameraParameter {
    bool limitXAngle = false;
    float minXAngle = 0, maxXAngle = 0;
    bool limitYAngle = false;
    float minYAngle = 0, maxYAngle = 0;
    float orbitSensitive = 10;
    float mouseMoveRotio = 0.2f;

    CameraParameter() = default;
    CameraParameter(bool limitX, float minX, float maxX, bool limitY, float minY, float maxY, float sensitive,
                    float moveRatio)
        : limitXAngle(limitX), minXAngle(minX), maxXAngle(maxX), limitYAngle(limitY), minYAngle(minY),
          maxYAngle(maxY), orbitSensitive(sensitive), mouseMoveRotio(moveRatio) {}

    static void reflect(eng::RecordBuilder<CameraParameter>& b);
};

// Swings the camera pivot under one-finger drags, zooms under pinches and the
// wheel, and reports when the yaw enters or leaves each angle window.
class CameraOrbit : public eng::Component {
  public:
    eng::Vec3 lastMousePos;
    eng::Vec3 targetEulerAngle;
    eng::Vec3 eulerAngle;
    CameraParameter freeOrbitParameter;
    CameraParameter cureentCameraParameter;
    eng::Ref<eng::Transform> cameraRootTf;
    eng::Ref<eng::Transform> cameraTf;
    float cameraDistance = 0;
    float targetCameraDistance = 0;
    float lastTouchDistance = 0;
    float minDistance = 30;
    float maxDistance = 100;
    float mouseScroollRatio = 2;
    float zoomSensitive = 5;
    eng::Quat originalRotate;
    std::vector<float> yMinAngles;
    std::vector<float> yMaxAngles;
    std::vector<bool> isAlreadyFire;

    void start() override;
    void update() override;
    // Raises one enter and one leave per visit of each window.
    void FireEvent(float yAngle);
    static void reflect(eng::TypeBuilder<CameraOrbit>& b);

  private:
    void orbit();
    void zoom();
};

} // namespace showroom
