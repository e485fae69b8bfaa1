/*
 * Declares the orbit camera component, whose public settings and running state sit side by side.
 * Init resets the angles and distances, so values set for them by hand last only until the next
 * Init.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace garage {

// Mouse-style orbit round a target with zoom; left alone it slowly spins.
class CameraRotate : public eng::Component {
  public:
    // When this is empty, Init creates an object and points it there.
    eng::Ref<eng::Transform> targetObject;
    eng::Vec3 targetOffset;
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float panSpeed = 0.3f;
    float zoomDampening = 5;
    // Idle time before the slow spin begins; zero or less turns the spin off.
    float rotateOnOff = 1;
    float xDeg = 0, yDeg = 0;
    float currentDistance = 5, desiredDistance = 5;
    eng::Quat currentRotation, desiredRotation, rotation;
    eng::Vec3 position;
    float idleTimer = 0, idleSmooth = 0;

    void onEnable() override;
    void start() override;
    void lateUpdate() override;
    void Init();
    static float ClampAngle(float angle, float min, float max);
    static void reflect(eng::TypeBuilder<CameraRotate>& b);

  private:
    // Set by start, so that onEnable calls Init only on later enables.
    bool initialised_ = false;
};

} // namespace garage
