#pragma once
// The reference car of the wheel tests: 1,400 kg, four wheels of radius 0.33 m,
// wheelbase 2.6 m, track 1.6 m, on a world stepped at the fixed step.
#include <array>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace eng::test {

inline constexpr float kStep = 0.02f;

inline ColliderId addStaticBox(PhysicsWorld& w, const Vec3& centre, const Vec3& size, const Quat& rot = {}) {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = size;
    d.local = {centre, rot};
    return w.addCollider(kNoPhysicsId, d);
}

// A floor whose top is at y = 0.
inline ColliderId addFloor(PhysicsWorld& w, float half = 500.0f) {
    return addStaticBox(w, {0, -0.5f, 0}, {2 * half, 1, 2 * half});
}

struct Car {
    BodyId body = kNoPhysicsId;
    ColliderId chassis = kNoPhysicsId;
    std::array<WheelId, 4> wheels{}; // front left, front right, rear left, rear right

    WheelState& wheel(PhysicsWorld& w, int i) const { return *w.wheel(wheels[size_t(i)]); }
    void setMotor(PhysicsWorld& w, float front, float rear) const {
        for (int i = 0; i < 4; ++i)
            wheel(w, i).motorTorque = i < 2 ? front : rear;
    }
    void setBrake(PhysicsWorld& w, float front, float rear) const {
        for (int i = 0; i < 4; ++i)
            wheel(w, i).brakeTorque = i < 2 ? front : rear;
    }
    void setSteer(PhysicsWorld& w, float deg) const {
        wheel(w, 0).steerAngle = deg;
        wheel(w, 1).steerAngle = deg;
    }
    Vec3 position(const PhysicsWorld& w) const { return w.bodyPose(body).position; }
    Vec3 forward(const PhysicsWorld& w) const { return w.bodyPose(body).rotation * Vec3::forward(); }
    float forwardSpeed(const PhysicsWorld& w) const { return Vec3::dot(w.velocity(body), forward(w)); }
    // Lowest point of the chassis box (object frame: bottom at y = 0).
    float chassisBottom(const PhysicsWorld& w) const {
        PhysicsPose p = w.bodyPose(body);
        float lowest = 1e9f;
        for (float x : {-0.9f, 0.9f})
            for (float y : {0.0f, 0.7f})
                for (float z : {-2.2f, 2.2f})
                    lowest = std::fmin(lowest, p.transformPoint({x, y, z}).y);
        return lowest;
    }
};

inline Car makeCar(PhysicsWorld& w, const PhysicsPose& pose, bool allowSleep = false) {
    Car car;
    BodyDesc bd;
    bd.pose = pose;
    bd.mass = 1400.0f;
    bd.drag = 0.0f;
    bd.angularDrag = 0.05f;
    bd.autoCenterOfMass = false;
    bd.centerOfMass = {0, 0.2f, 0};
    bd.allowSleep = allowSleep;
    car.body = w.createBody(bd);
    ColliderDesc cd;
    cd.shape = ColliderShape::Box;
    cd.size = {1.8f, 0.7f, 4.4f};
    cd.local = {{0, 0.35f, 0}, {}};
    car.chassis = w.addCollider(car.body, cd);
    const Vec3 mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        WheelSettings ws;
        ws.center = mounts[i];
        ws.radius = 0.33f;
        ws.mass = 20.0f;
        ws.suspensionDistance = 0.3f;
        car.wheels[size_t(i)] = w.addWheel(car.body, ws);
    }
    return car;
}

// Resting height of the object origin above the ground for this rig.
inline constexpr float kRideHeight = 0.33f + 0.15f;

inline void run(PhysicsWorld& w, int steps) {
    for (int i = 0; i < steps; ++i)
        w.step(kStep);
}

} // namespace eng::test
