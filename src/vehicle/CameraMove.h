#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/input/Input.h"

namespace vehicle {

// The touch orbit camera around the player's car; it turns only while dragging is enabled.
class CameraMove : public eng::Component {
  public:
    eng::Ref<eng::Transform> target;
    float distance = 1.5f;
    int cameraSpeed = 5;
    float xSpeed = 175;
    float ySpeed = 75;
    float pinchSpeed = 0;
    float lastDist = 0;
    float curDist = 0;
    int yMinLimit = 10;
    int yMaxLimit = 80;
    int xLimMin = -90;
    int xLimMax = 140;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;
    float x = 0;
    float y = 0;
    eng::Touch touch;
    bool canDrag = false;
    bool isGarage = false;
    float newXValue = -15;
    float yOffset = 0;
    // Keeps orbiting at the last angles round the car while no finger drags,
    // so the car never drives out of this view.
    bool followWhenIdle = false;

    static float ClampAngle(float angle, float min, float max);

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<CameraMove>& b);

  private:
    void place();
    float lookupTimer_ = 0;
    bool setUpDone_ = false;
    eng::Sequence setUp();
};

} // namespace vehicle
