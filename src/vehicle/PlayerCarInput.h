#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "vehicle/TiltSteering.h"

namespace vehicle {

class SteeringWheel;
class VehicleController2017;
class VehicleHorn;

// The controls of one physics step, as a replay hands them back.
struct DriveSample {
    float throttle = 0, steer = 0;
    bool handBrake = false, nitro = false, lamps = false, horn = false, camera = false;
};

// The player's driving input: each frame hands throttle, steering and hand
// brake to the car's controller, from the keyboard, a gamepad, the on-screen
// controls and the runner's `drive` command at once (the strongest wins).
class PlayerCarInput : public eng::Component {
  public:
    eng::Ref<VehicleController2017> controller;
    eng::Ref<SteeringWheel> steeringWheel; // found in the scene when unset
    eng::Ref<VehicleHorn> horn;
    // How the player steers on a phone; keys and gamepad always work too.
    enum Scheme { Wheel = 0, Arrows = 1, Tilt = 2 };
    int controlScheme = Wheel;
    // Keys, stick and pedals ease in and out so a tap turns or creeps a little
    // and a hold gets there quickly: about 0.3 s to full lock, faster back.
    float keySteerRate = 3.4f;  // per second towards full lock
    float keyReturnRate = 6.0f; // per second back to the centre
    float throttleRate = 0.9f;  // per second towards a held pedal
    float throttleReleaseRate = 4.0f;
    float brakeRate = 2.5f;  // per second, pressing against the way the car rolls
    float tiltCentre = 0;    // degrees, calibrated when tilt is chosen
    float tiltFullLock = 30; // degrees of tilt for full lock
    // What the runner holds, like a player's hands on the controls.
    bool scripted = false;
    float scriptThrottle = 0;
    float scriptSteer = 0;
    bool scriptHandBrake = false;
    // While set, a replay drives the car and the devices are not read: the
    // car's controller asks it for one sample at the start of every physics
    // step, whatever the frame rate.
    std::function<DriveSample()> replayFeed;

    float throttle() const { return throttle_; }
    float steer() const { return steer_; }
    bool handBrake() const { return hand_; }
    // What was last handed to the car, with the other controls as held now.
    DriveSample sample() const;

    void start() override;
    void update() override;
    void onDestroy() override;

    static void reflect(eng::TypeBuilder<PlayerCarInput>& b);

  private:
    void feedStep();
    float steerFrom(float target, float dt);
    float throttleFrom(float target, float dt);
    float keySteer_ = 0;
    float pedal_ = 0;
    float lookupTimer_ = 0;
    float throttle_ = 0, steer_ = 0;
    bool hand_ = false;
    bool hornHeld_ = false;
};

} // namespace vehicle
