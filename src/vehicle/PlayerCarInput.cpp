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
    ENG_FIELD(b, keySteerRate);
    ENG_FIELD(b, keyReturnRate);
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
}

void PlayerCarInput::update() {
    Input& in = InputApi::state();
    float dt = Time::deltaTime();
    // The driving screen may come later than the car; look for its wheel now and then.
    if (!steeringWheel && (lookupTimer_ -= dt) <= 0.0f) {
        steeringWheel = world().findObjectOfType<SteeringWheel>();
        lookupTimer_ = 1.0f;
    }

    int keys = int(in.getKey(KeyCode::D) || in.getKey(KeyCode::RightArrow)) -
               int(in.getKey(KeyCode::A) || in.getKey(KeyCode::LeftArrow));
    if (keys != 0) {
        // Counter-steering passes through the centre at the faster return rate.
        float rate = (keySteer_ * float(keys) < 0.0f) ? keyReturnRate : keySteerRate;
        keySteer_ = mathf::moveTowards(keySteer_, float(keys), rate * dt);
    } else {
        keySteer_ = mathf::moveTowards(keySteer_, 0.0f, keyReturnRate * dt);
    }

    // The axis merges keys, stick and pedals; held keys are replaced by the eased value.
    float steer = keys != 0 ? keySteer_ : in.getAxis("Horizontal");
    if (keys == 0 && std::fabs(keySteer_) > std::fabs(steer))
        steer = keySteer_;
    if (steeringWheel)
        steer = strongest(steer, steeringWheel->GetClampedValue());
    float throttle = in.getAxis("Vertical");
    bool hand = in.getKey(KeyCode::Space);
    if (scripted) {
        throttle = strongest(throttle, scriptThrottle);
        steer = strongest(steer, scriptSteer);
        hand = hand || scriptHandBrake;
    }
    if (replayFeed) {
        // The other controls go through the keys their components read.
        DriveSample s = replayFeed();
        throttle = s.throttle;
        steer = s.steer;
        hand = s.handBrake;
        in.setVirtualKey(KeyCode::N, s.nitro);
        in.setVirtualKey(KeyCode::RightShift, s.lamps);
        in.setVirtualKey(kHornKey, s.horn);
        in.setVirtualKey(kCameraKey, s.camera);
    }
    throttle_ = mathf::clamp(throttle, -1.0f, 1.0f);
    steer_ = mathf::clamp(steer, -1.0f, 1.0f);
    hand_ = hand;
    if (controller)
        controller->Move(throttle_, steer_, hand_);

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
