/*
 * Lets a test drive one car by script and measure what it does. Building a CarWorld registers the
 * component loaders and lays the floor; spawn must then succeed before the other helpers are used,
 * because they read the pointers it fills in. The hold helper only stores control values on the
 * input component, and they act as run or frame steps the world, so tests alternate the two and
 * then read speed or position.
 */
#pragma once
// A headless world with a flat floor and one car from its template, stepped
// in simulated time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/Register.h"
#include "paint/Register.h"
#include "platform/app/PlatformRegister.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestWorld.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/Register.h"
#include "vehicle/VehicleController2017.h"

namespace cartest {

inline constexpr float kMph60 = 26.8224f; // m/s

// Runs again for each fixture in the process, always on the one shared registry, so registering
// the same types twice has to be harmless.
inline void registerAll() {
    eng::registerPlatform(eng::Registry::instance());
    vehicle::registerVehicle(eng::Registry::instance());
    // The car templates also carry the garage's and the paint loaders.
    garage::registerGarage(eng::Registry::instance());
    paint::registerPaint(eng::Registry::instance());
}

struct CarWorld {
    testing_support::TestWorld tw;
    // Refers into tw, so tw must stay declared before it: members are initialised in declaration
    // order.
    eng::World& world = tw.world;
    eng::GameObject* car = nullptr;
    vehicle::VehicleController2017* ctrl = nullptr;
    vehicle::PlayerCarInput* input = nullptr;
    eng::Rigidbody* body = nullptr;

    explicit CarWorld(float slopeDegrees = 0.0f) {
        registerAll();
        eng::Log::setQuiet(true);
        tw.dt = 1.0f / 60.0f;
        eng::GameObject* floor = world.createObject("Floor");
        floor->transform()->setLocalRotation(eng::Quat::euler(slopeDegrees, 0, 0));
        eng::GameObject* slab = world.createObject("Slab", floor->transform());
        // Sunk by half its thickness inside the tilted parent, so the surface passes through the
        // origin at any slope. A positive slope falls towards +z.
        slab->transform()->setLocalPosition({0, -0.5f, 0});
        slab->addComponent<eng::BoxCollider>()->setSize({12000, 1, 12000});
    }
    ~CarWorld() { eng::Log::setQuiet(false); }

    // Spawns `templ` just above the floor and lets it settle on its springs.
    bool spawn(const std::string& templ, eng::Vec3 pos = {0, 0.05f, 0}, eng::Quat rot = {}) {
        car = world.instantiateTemplate(templ, pos, rot);
        if (!car)
            return false;
        // A false return can leave some of these null, so callers assert on spawn before going on.
        ctrl = car->getComponent<vehicle::VehicleController2017>();
        input = car->getComponent<vehicle::PlayerCarInput>();
        body = car->getComponent<eng::Rigidbody>();
        if (!ctrl || !input || !body)
            return false;
        // Switches the input to scripted neutral before the 1.5 s of settling.
        hold(0, 0, false);
        run(1.5f);
        return true;
    }
    // Holds the controls as the runner's drive command does.
    void hold(float throttle, float steer, bool hand) {
        input->scripted = true;
        input->scriptThrottle = throttle;
        input->scriptSteer = steer;
        input->scriptHandBrake = hand;
    }
    void frame() { tw.frames(1); }
    void run(float seconds) {
        // Rounded, not truncated: 1.5 s over a float 1/60 can come out just under 90 and would
        // otherwise lose a frame.
        int n = int(std::lround(seconds / tw.dt));
        tw.frames(n);
    }
    float time() const { return tw.world.time(); }
    eng::Vec3 position() const { return car->transform()->position(); }
    // Signed: negative when rolling backwards, and sideways sliding does not count.
    float forwardSpeed() const { return eng::Vec3::dot(body->velocity(), car->transform()->forward()); }
    float speed() const { return body->velocity().magnitude(); }
    float yaw() const { return car->transform()->eulerAngles().y; }
    // Order is front left, front right, rear left, rear right.
    eng::WheelCollider* wheel(int i) const { return ctrl->Wheel_Colliders[size_t(i)]; }
};

inline const char* kCars[] = {"Car_Hatchback", "Car_Saloon", "Car_Coupe",
                              "Car_Suv",       "Car_Pickup", "Car_Sports"};

} // namespace cartest
