#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {
class Light;
class Rigidbody;
class Transform;
class WheelCollider;
} // namespace eng

namespace vehicle {

class VehicleAudio2017;

// Where the player's driving input comes from; the controller does not read it.
enum class InputType { Keyboard = 0, Mobile = 1 };

// The drive model: one signed throttle, steering and a hand brake turned into
// motor torque, brake torque and steer angles on four wheel colliders, with an
// automatic gearbox and a virtual rev counter.
class VehicleController2017 : public eng::Component {
  public:
    bool canControll = false;
    std::vector<eng::Ref<eng::WheelCollider>> Wheel_Colliders;
    std::vector<eng::Ref<eng::Transform>> Wheel_Transforms;
    eng::Ref<eng::Transform> steeringWheel;
    float currentSpeed = 0;
    float enginePower = 1400;
    float brakePower = 1400;
    std::vector<float> gearsPower;
    eng::Vec3 COM;
    float maxSteer = 43;
    float maxSpeed = 74;
    float throttleInput = 0;
    float steerInput = 0;
    bool handBrake = false;
    eng::Vec3 velocity;
    eng::Vec3 localVel;
    bool reversing = false;
    eng::Ref<eng::Rigidbody> rigid;
    int numberOfGears = 10;
    int currentGear = 0;
    float GearFactor = 0;
    float Revs = 0;
    float GearShiftDelay = 0.3f;
    eng::Ref<VehicleAudio2017> audioCar;
    std::vector<eng::Ref<eng::Light>> brakeLights;
    std::vector<eng::Ref<eng::Light>> reverseLights;
    eng::MaterialPtr lightMaterial;
    bool isMobile = false;
    float nextGearSpeed = 300;

    static constexpr float kMphPerMetrePerSecond = 2.23693633f;
    // Below this forward speed (m/s) the car counts as standing: negative
    // throttle drives it backwards instead of braking it in place, and
    // positive throttle pulls away instead of braking a backwards creep.
    static constexpr float kStandstillSpeed = 0.1f;

    void Move(float motor, float steer, bool hand);
    // The drive step; run once per physics step, after the speed is read, so
    // the car drives the same whatever the frame rate.
    void VehicleEngine();
    // Called at the start of each physics step before the drive step: a
    // replay hands over that step's controls here.
    std::function<void()> stepInput;
    void LightIntensity(int type, float value);
    eng::Sequence GearChanging();
    void CalculateRevs();
    void CalculateGearFactor();
    static float CurveFactor(float factor) { return 1.0f - (1.0f - factor) * (1.0f - factor); }
    static float ULerp(float from, float to, float value) { return (1.0f - value) * from + value * to; }

    // Empty when the car has what the drive step needs; otherwise what is missing.
    std::string setupProblem() const;
    bool refused() const { return refused_; }

    void onFieldsLoaded() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    static void reflect(eng::TypeBuilder<VehicleController2017>& b);

  private:
    void readMotion();
    void refuse(const std::string& why);
    float setEngineVolume(float v);
    bool refused_ = false;
    bool checked_ = false;
};

} // namespace vehicle
