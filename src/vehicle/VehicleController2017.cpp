/*
 * Drives a four-wheeled car: each physics step turns the stored throttle, steering and hand brake
 * into motor torque on wheels 2 and 3, steer angles on wheels 0 and 1, and brake torque. Move only
 * stores the controls; fixedUpdate reads the body's motion and then runs VehicleEngine, which
 * needs both. GearChanging runs beside it as an endless sequence that picks currentGear from the
 * speed, and the gear scales the torque and feeds Revs. update only poses the wheel and steering
 * meshes. A car that fails setupProblem is refused and destroyed instead of driven.
 */
#include "vehicle/VehicleController2017.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFields.h"
#include "vehicle/VehicleAudio2017.h"

using namespace eng;

namespace vehicle {

void VehicleController2017::reflect(TypeBuilder<VehicleController2017>& b) {
    ENG_FIELD(b, canControll);
    ENG_FIELD(b, Wheel_Colliders);
    ENG_FIELD(b, Wheel_Transforms);
    ENG_FIELD(b, steeringWheel);
    // Fields marked runtime are state the component computes, and a scene file that sets one is
    // refused.
    ENG_FIELD(b, currentSpeed).runtime();
    ENG_FIELD(b, enginePower).nonNegative();
    ENG_FIELD(b, brakePower).nonNegative();
    ENG_FIELD(b, gearsPower);
    ENG_FIELD(b, COM).within(10);
    ENG_FIELD(b, maxSteer).nonNegative();
    ENG_FIELD(b, maxSpeed).nonNegative();
    ENG_FIELD(b, throttleInput).runtime();
    ENG_FIELD(b, steerInput).runtime();
    ENG_FIELD(b, handBrake).runtime();
    ENG_FIELD(b, velocity).runtime();
    ENG_FIELD(b, localVel).runtime();
    ENG_FIELD(b, reversing).runtime();
    ENG_FIELD(b, rigid).runtime();
    // At least one gear, because the gear and rev calculations divide by this number.
    ENG_FIELD(b, numberOfGears).atLeast(1);
    ENG_FIELD(b, currentGear).runtime();
    ENG_FIELD(b, GearFactor).runtime();
    ENG_FIELD(b, Revs).runtime();
    ENG_FIELD(b, GearShiftDelay).nonNegative();
    ENG_FIELD(b, audioCar).runtime();
    ENG_FIELD(b, brakeLights);
    ENG_FIELD(b, reverseLights);
    ENG_FIELD(b, lightMaterial);
    ENG_FIELD(b, isMobile).runtime();
    ENG_FIELD(b, nextGearSpeed).atLeast(1);
    ENG_OP(b, VehicleEngine);
}

void VehicleController2017::Move(float motor, float steer, bool hand) {
    throttleInput = motor;
    steerInput = steer;
    handBrake = hand;
}

std::string VehicleController2017::setupProblem() const {
    std::string why;
    auto add = [&](const std::string& s) { why += (why.empty() ? "" : "; ") + s; };
    int wheels = 0;
    for (auto& w : Wheel_Colliders)
        wheels += w ? 1 : 0;
    // The list must have four slots and all four must be set; the message reports the set ones, so
    // four slots with one empty gives "has 3".
    if (Wheel_Colliders.size() != 4 || wheels != 4)
        add("needs exactly 4 wheel colliders, has " + std::to_string(wheels));
    if (!getComponent<VehicleAudio2017>())
        add("no VehicleAudio2017");
    if (numberOfGears < 1)
        add("numberOfGears is " + std::to_string(numberOfGears));
    else if (int(gearsPower.size()) < numberOfGears)
        add("gearsPower has " + std::to_string(gearsPower.size()) + " entries for " +
            std::to_string(numberOfGears) + " gears");
    return why;
}

// Only the first refusal is logged. The message names the topmost parent, since this component may
// sit on a child of the car.
void VehicleController2017::refuse(const std::string& why) {
    if (refused_)
        return;
    refused_ = true;
    canControll = false;
    GameObject* root = gameObject();
    while (root->transform()->parent())
        root = root->transform()->parent()->gameObject();
    LOG_ERROR("vehicle: car '%s' refused: %s", root->name().c_str(), why.c_str());
}

void VehicleController2017::onFieldsLoaded() {
    checked_ = true;
    std::string why = setupProblem();
    if (!why.empty())
        refuse(why);
}

void VehicleController2017::start() {
    // Covers a component whose onFieldsLoaded has not run; checked_ keeps the setup check from
    // running twice.
    if (!checked_) {
        checked_ = true;
        std::string why = setupProblem();
        if (!why.empty())
            refuse(why);
    }
    if (refused_) {
        // Taken out of the scene before it can drive, at the end of the frame so
        // that nothing iterating the scene's objects loses one under its feet.
        setEnabled(false);
        // The pointer is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, while captures would die with this temporary lambda before the
        // sequence resumes.
        startSequence([](VehicleController2017* self) -> Sequence {
            co_await EndOfFrame();
            self->world().destroy(self->gameObject());
        }(this));
        return;
    }
    startSequence("GearChanging", GearChanging());
    // Wheel 0 is known to be set, as the car would have been refused otherwise. If the wheels hang
    // on the car's own body, COM below must be written second to replace this zero.
    if (Rigidbody* wheelBody = Wheel_Colliders[0]->attachedRigidbody())
        wheelBody->setCenterOfMass(Vec3::zero());
    rigid = getComponent<Rigidbody>();
    if (rigid) {
        rigid->setInterpolate(true);
        rigid->setCenterOfMass(COM);
    }
    audioCar = getComponent<VehicleAudio2017>();
}

void VehicleController2017::readMotion() {
    if (rigid) {
        velocity = rigid->velocity();
        currentSpeed = velocity.magnitude() * kMphPerMetrePerSecond;
    }
    // In the car's own axes z points forwards, so its sign tells the direction of travel whatever
    // way the car faces.
    localVel = transform()->inverseTransformDirection(velocity);
    reversing = localVel.z < 0.0f;
}

// The wheels are driven at the physics rate, from the motion the last step
// left: a run's physics then depends only on the controls of each step.
void VehicleController2017::fixedUpdate() {
    if (refused_)
        return;
    if (stepInput)
        stepInput();
    readMotion();
    VehicleEngine();
}

void VehicleController2017::update() {
    if (refused_)
        return;
    for (size_t i = 0; i < Wheel_Colliders.size() && i < Wheel_Transforms.size(); ++i) {
        WheelCollider* w = Wheel_Colliders[i];
        Transform* t = Wheel_Transforms[i];
        if (!w || !t)
            continue;
        w->placeMesh(*t);
    }
    if (steeringWheel && !Wheel_Colliders.empty() && Wheel_Colliders[0]) {
        // The wheel mesh is tilted towards the driver and turns against the road wheels.
        steeringWheel->setRotation(transform()->rotation() *
                                   Quat::euler(34.0f, 0.0f, -Wheel_Colliders[0]->steerAngle));
    }
}

void VehicleController2017::VehicleEngine() {
    // Done before the control check, so the rev counter keeps following the speed while
    // canControll is off.
    CalculateRevs();
    if (!canControll || refused_)
        return;
    if (Wheel_Colliders.size() < 4 || int(gearsPower.size()) <= currentGear || currentGear < 0)
        return;
    WheelCollider* w[4];
    for (int i = 0; i < 4; ++i) {
        w[i] = Wheel_Colliders[size_t(i)];
        if (!w[i])
            return;
    }

    // maxSpeed is a soft limit: from there on drag triples, but the motor torque is not cut.
    if (rigid)
        rigid->setDrag(currentSpeed < maxSpeed ? 0.1f : 0.3f);

    for (int i = 2; i < 4; ++i) {
        w[i]->motorTorque = enginePower * throttleInput * gearsPower[size_t(currentGear)];
        // Reverse gets at most half the power: with enginePower 1400, full negative throttle and a
        // gear factor of 1, -1400 becomes -700.
        w[i]->motorTorque = mathf::clamp(w[i]->motorTorque, -0.5f * enginePower, enginePower);
    }

    // Both front wheels take the same angle (no Ackermann split), then the speed limit.
    for (int i = 0; i < 2; ++i) {
        w[i]->steerAngle = steerInput * maxSteer;
        // Standing still the limit is unbounded; it only bites above 10 mph.
        if (currentSpeed > 0.0f) {
            // With maxSteer 43 the limit is 21.5 degrees at 20 mph and about 5 at 86 mph.
            float limit = maxSteer / (currentSpeed / 10.0f);
            w[i]->steerAngle = mathf::clamp(w[i]->steerAngle, -limit, limit);
        }
    }

    bool rollingForwards = localVel.z > kStandstillSpeed;
    bool rollingBackwards = reversing && localVel.z < -kStandstillSpeed;
    if (handBrake) {
        w[2]->brakeTorque = brakePower;
        w[3]->brakeTorque = brakePower;
        LightIntensity(0, 1.0f);
        if (lightMaterial)
            lightMaterial->setFloat("_Intensity", 0.1f);
    } else if (throttleInput >= -0.07f && double(throttleInput) <= 0.07) {
        // Hardly any throttle acts as engine braking: a fifth of brakePower on all four wheels,
        // 280 by default, without brake lights.
        for (auto* wc : w)
            wc->brakeTorque = brakePower / 5.0f;
        LightIntensity(0, 0.0f);
        if (lightMaterial)
            lightMaterial->setFloat("_Intensity", 0.0f);
    } else if ((throttleInput < 0.0f && rollingForwards) || (throttleInput > 0.0f && rollingBackwards)) {
        // Throttle against the direction of travel brakes, the front wheels twice as hard as the
        // rear: -0.5 with brakePower 1400 gives 700 in front and 350 behind.
        w[0]->brakeTorque = std::fabs(throttleInput) * brakePower;
        w[1]->brakeTorque = std::fabs(throttleInput) * brakePower;
        w[2]->brakeTorque = std::fabs(0.5f * throttleInput) * brakePower;
        w[3]->brakeTorque = std::fabs(0.5f * throttleInput) * brakePower;
        LightIntensity(0, 1.0f);
        if (lightMaterial)
            lightMaterial->setFloat("_Intensity", 0.1f);
    } else {
        for (auto* wc : w)
            wc->brakeTorque = 0.0f;
        LightIntensity(0, 0.0f);
        if (lightMaterial)
            lightMaterial->setFloat("_Intensity", 0.0f);
    }

    LightIntensity(1, 0.0f);
    // Runs after the brake cases so that it wins over them: backing up on negative throttle shows
    // reverse lights only, even with the hand brake on.
    if (reversing && throttleInput < 0.0f) {
        LightIntensity(0, 0.0f);
        if (lightMaterial)
            lightMaterial->setFloat("_Intensity", 0.0f);
        LightIntensity(1, 1.0f);
    }
}

void VehicleController2017::LightIntensity(int type, float value) {
    auto& lights = type == 0 ? brakeLights : reverseLights;
    for (auto& l : lights)
        if (l)
            l->intensity = value;
}

// Finds how far the speed is through the current gear's band. With 10 gears and nextGearSpeed 300
// each band is 30 mph wide, so 75 mph in gear 2 (60 to 90) gives a target of 0.5.
void VehicleController2017::CalculateGearFactor() {
    float step = 1.0f / float(numberOfGears);
    float low = step * float(currentGear);
    float high = step * float(currentGear + 1);
    float target = 0.0f;
    if (low != high)
        target = mathf::clamp01((std::fabs(currentSpeed / nextGearSpeed) - low) / (high - low));
    // Eases towards the target, a tenth of the way in a 0.02 s step; the clamp prevents overshoot
    // when a step exceeds 0.2 s.
    GearFactor = GearFactor + (target - GearFactor) * mathf::clamp01(5.0f * Time::deltaTime());
}

void VehicleController2017::CalculateRevs() {
    CalculateGearFactor();
    float g = float(currentGear) / float(numberOfGears);
    // Revs climb from a gear-dependent floor to 1: in gear 2 of 10 the floor is 0.36, so a
    // GearFactor of 0.5 gives 0.68.
    Revs = (1.0f - GearFactor) * CurveFactor(g) + GearFactor * 1.0f;
}

float VehicleController2017::setEngineVolume(float v) {
    if (audioCar && audioCar->audioSource)
        audioCar->audioSource->setVolume(v);
    return v;
}

Sequence VehicleController2017::GearChanging() {
    for (;;) {
        // The wait comes first so that each pass suspends; the continue below would otherwise spin
        // forever while reversing.
        co_await WaitForSeconds(0.01f);
        if (reversing) {
            currentGear = 0;
            continue;
        }
        float f = std::fabs(currentSpeed / nextGearSpeed);
        float step = 1.0f / float(numberOfGears);
        float upper = step * float(currentGear + 1);
        // Below the band's lower edge it drops one gear per pass: gear 3 starts at 90 mph, so 84
        // mph leads to gear 2.
        if (currentGear >= 1 && f < step * float(currentGear)) {
            setEngineVolume(0.7f);
            co_await NextFrame();
            setEngineVolume(1.0f);
            currentGear = currentGear - 1;
            continue;
        }
        // The top gear is numberOfGears - 1, which keeps currentGear a valid index into
        // gearsPower. The gear changes only after the delay, with the engine sound turned down
        // meanwhile.
        if (f > upper && currentGear < numberOfGears - 1) {
            setEngineVolume(0.3f);
            co_await WaitForSeconds(GearShiftDelay);
            setEngineVolume(1.0f);
            currentGear = currentGear + 1;
        }
    }
}

} // namespace vehicle
