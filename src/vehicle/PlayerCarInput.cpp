#include "vehicle/PlayerCarInput.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "vehicle/CameraManager.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleController2017.h"
#include "vehicle/VehicleHorn.h"

using namespace eng;

namespace vehicle {

void PlayerCarInput::reflect(TypeBuilder<PlayerCarInput>& b) {
    ENG_FIELD(b, controller);
    ENG_FIELD(b, steeringWheel);
    ENG_FIELD(b, horn);
    ENG_FIELD(b, controlScheme);
    ENG_FIELD(b, keySteerRate);
    ENG_FIELD(b, keyReturnRate);
    ENG_FIELD(b, throttleRate);
    ENG_FIELD(b, throttleReleaseRate);
    ENG_FIELD(b, brakeRate);
    ENG_FIELD(b, tiltCentre);
    ENG_FIELD(b, tiltFullLock);
    ENG_FIELD(b, scripted).runtime();
    ENG_FIELD(b, scriptThrottle).runtime();
    ENG_FIELD(b, scriptSteer).runtime();
    ENG_FIELD(b, scriptHandBrake).runtime();
}

namespace {
// G on the keyboard, and the on-screen horn button holds G too. Not H: that is
// the developer clear-all key, and a honk must never wipe the profile.
constexpr int kHornKey = KeyCode::G;
constexpr int kCameraKey = 99; // 'c'

float strongest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}
} // namespace

DriveSample PlayerCarInput::sample() const {
    const Input& in = InputApi::state();
    DriveSample s;
    s.throttle = throttle_;
    s.steer = steer_;
    s.handBrake = hand_;
    s.nitro = in.getKey(KeyCode::N);
    s.lamps = in.getKey(KeyCode::RightShift);
    s.horn = in.getKey(kHornKey);
    s.camera = in.getKey(kCameraKey);
    return s;
}

void PlayerCarInput::start() {
    if (!controller)
        controller = getComponent<VehicleController2017>();
    if (!horn)
        horn = getComponent<VehicleHorn>();
    if (controller)
        controller->stepInput = [this]() { feedStep(); };
}

void PlayerCarInput::onDestroy() {
    if (controller)
        controller->stepInput = nullptr;
}

void PlayerCarInput::feedStep() {
    if (!replayFeed)
        return;
    // The other controls go through the keys their components read.
    Input& in = InputApi::state();
    DriveSample s = replayFeed();
    throttle_ = mathf::clamp(s.throttle, -1.0f, 1.0f);
    steer_ = mathf::clamp(s.steer, -1.0f, 1.0f);
    hand_ = s.handBrake;
    in.setVirtualKey(KeyCode::N, s.nitro);
    in.setVirtualKey(KeyCode::RightShift, s.lamps);
    in.setVirtualKey(kHornKey, s.horn);
    in.setVirtualKey(kCameraKey, s.camera);
    if (controller)
        controller->Move(throttle_, steer_, hand_);
}

float PlayerCarInput::steerFrom(float target, float dt) {
    target = mathf::clamp(target, -1.0f, 1.0f);
    // Moving away from the centre ramps in; towards it (or across it) returns fast.
    bool outwards = std::fabs(target) > std::fabs(keySteer_) && target * keySteer_ >= 0.0f;
    keySteer_ = mathf::moveTowards(keySteer_, target, (outwards ? keySteerRate : keyReturnRate) * dt);
    return keySteer_;
}

float PlayerCarInput::throttleFrom(float target, float dt) {
    target = mathf::clamp(target, -1.0f, 1.0f);
    bool outwards = std::fabs(target) > std::fabs(pedal_) && target * pedal_ >= 0.0f;
    float rate = outwards ? throttleRate : throttleReleaseRate;
    // Braking bites sooner than pulling away, so a stop stays short.
    if (outwards && controller && controller->localVel.z * target < -0.5f)
        rate = brakeRate;
    pedal_ = mathf::moveTowards(pedal_, target, rate * dt);
    return pedal_;
}

void PlayerCarInput::update() {
    Input& in = InputApi::state();
    float dt = Time::deltaTime();
    // The driving screen may come later than the car; look for its wheel now and then.
    if (!steeringWheel && (lookupTimer_ -= dt) <= 0.0f) {
        steeringWheel = world().findObjectOfType<SteeringWheel>();
        lookupTimer_ = 1.0f;
    }

    // Keys, stick and pedals are targets the eased values follow.
    float steer = steerFrom(in.getAxis("Horizontal"), dt);
    if (steeringWheel && controlScheme == Wheel)
        steer = strongest(steer, steeringWheel->GetClampedValue());
    if (controlScheme == Tilt) {
        TiltSteering tilt;
        tilt.centre = tiltCentre;
        tilt.fullLock = tiltFullLock;
        steer = strongest(steer,
                          tilt.steer({in.getAxis(TiltSteering::kAxisX), in.getAxis(TiltSteering::kAxisY)}));
    }
    float throttle = throttleFrom(in.getAxis("Vertical"), dt);
    bool hand = in.getKey(KeyCode::Space);
    if (scripted) {
        throttle = strongest(throttle, scriptThrottle);
        steer = strongest(steer, scriptSteer);
        hand = hand || scriptHandBrake;
    }
    // A replay hands its controls over step by step (feedStep).
    if (!replayFeed) {
        throttle_ = mathf::clamp(throttle, -1.0f, 1.0f);
        steer_ = mathf::clamp(steer, -1.0f, 1.0f);
        hand_ = hand;
        if (controller)
            controller->Move(throttle_, steer_, hand_);
    }
    // The on-screen wheel shows the steering whatever turns it.
    if (steeringWheel)
        steeringWheel->showSteering(steer_);

    if (horn) {
        bool h = in.getKey(kHornKey);
        if (h && !hornHeld_)
            horn->HornOn();
        if (!h && hornHeld_)
            horn->HornOff();
        hornHeld_ = h;
    }
    if (in.getKeyDown(kCameraKey))
        if (CameraManager* cm = world().findObjectOfType<CameraManager>())
            cm->NextCam();
}

} // namespace vehicle
