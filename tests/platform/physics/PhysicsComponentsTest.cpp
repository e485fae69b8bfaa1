/*
 * Runs the physics components inside a small world and checks what game code would see of them:
 * transforms, callbacks, ray hits and wheel poses. A test builds its objects through PhysicsScene,
 * advances time with frames(), then reads the results back from the components or from
 * Physics::raycast. Probe sits on an object and logs the callbacks that reach it, so events can be
 * counted after the run. Changes made between frames are mostly given at least one frame before
 * they are checked. The wheel tests share a car put together by makeComponentCar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRegister.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {

// Records the callbacks its object receives, with the other side's tag.
struct Probe : Component {
    // Entries are kept in the order they arrive, as the event followed by the other side's tag,
    // for example "trigger enter Front".
    std::vector<std::string> log;
    // Optional; lets a test act in the middle of a collision callback, even by destroying the
    // other object.
    std::function<void(const Collision&)> onHit;
    void onTriggerEnter(Collider& c) override { log.push_back("trigger enter " + c.tag()); }
    void onTriggerStay(Collider& c) override { log.push_back("trigger stay " + c.tag()); }
    void onTriggerExit(Collider& c) override { log.push_back("trigger exit " + c.tag()); }
    void onCollisionEnter(const Collision& c) override {
        // Logged before onHit runs, because the handler may destroy the object whose tag is read
        // here.
        log.push_back("collision enter " + c.gameObject->tag());
        if (onHit)
            onHit(c);
    }
    void onCollisionExit(const Collision& c) override {
        log.push_back("collision exit " + c.gameObject->tag());
    }
    // Matches whole entries only, so the tag has to be part of the text asked for.
    int count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
};

struct PhysicsScene : testing_support::TestWorld {
    // One frame is one physics step of 0.02 s, so 50 frames make a second.
    PhysicsScene() { dt = 0.02f; }
    GameObject* floor() {
        GameObject* f = world.createObject("Floor");
        f->setTag("Ground");
        // The box is 1 thick and centred at -0.5, which puts its top at y = 0. A unit box resting
        // on it therefore has its centre at 0.5.
        f->transform()->setPosition({0, -0.5f, 0});
        f->addComponent<BoxCollider>()->setSize({200, 1, 200});
        return f;
    }
    // Makes a falling box with the collider's default size. It gets no tag, so probes log it as
    // "Untagged" unless the test sets one.
    GameObject* box(const std::string& name, const Vec3& pos, float mass = 1) {
        GameObject* b = world.createObject(name);
        b->transform()->setPosition(pos);
        b->addComponent<BoxCollider>();
        b->addComponent<Rigidbody>()->setMass(mass);
        return b;
    }
};

TEST(PhysicsComponents, RegisteredUnderEngineNamesWithTheirFields) {
    registerPhysics(Registry::instance());
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    std::vector<Case> cases = {
        {"Rigidbody",
         {"mass", "drag", "angularDrag", "velocity", "angularVelocity", "centerOfMass", "isKinematic",
          "useGravity", "interpolate"}},
        {"BoxCollider", {"isTrigger", "center", "size", "enabled"}},
        {"SphereCollider", {"isTrigger", "center", "radius", "enabled"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "enabled"}},
        {"MeshCollider", {"isTrigger", "center", "enabled", "convex"}},
        {"WheelCollider",
         {"radius", "mass", "suspensionDistance", "motorTorque", "brakeTorque", "steerAngle", "rpm",
          "isGrounded"}},
        {"ConfigurableJoint", {"connectedBody", "enableCollision"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = Registry::instance().find(c.type);
        // Stops here if the type is missing, since the field lookups go through this pointer.
        ASSERT_NE(t, nullptr) << c.type;
        for (const char* f : c.fields)
            EXPECT_NE(t->field(f), nullptr) << c.type << "." << f;
    }
}

TEST(PhysicsComponents, SceneFileBuildsFallingBodyThatLandsAndReportsIt) {
    registerPhysics(Registry::instance());
    PhysicsScene s;
    std::string error;
    ASSERT_TRUE(s.build(R"({"objects": [
        {"name": "Floor", "tag": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50]}}]},
        {"name": "Crate", "position": [0, 3, 0],
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"mass": 5, "drag": 0}}]}
    ]})",
                        &error))
        << error;
    GameObject* crate = s.world.find("Crate");
    ASSERT_NE(crate, nullptr);
    // Added before the first frame, so the landing cannot be missed.
    Probe* probe = crate->addComponent<Probe>();
    // Three seconds. The crate drops 2.5 m, which takes about 0.7 s under ordinary gravity, and
    // the rest lets it settle.
    s.frames(150);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    // Exactly one: a crate that goes on resting on the floor does not enter the collision again.
    EXPECT_EQ(probe->count("collision enter Ground"), 1);
    EXPECT_NEAR(crate->getComponent<Rigidbody>()->mass(), 5.0f, 1e-6f);
}

TEST(PhysicsComponents, ColliderSettingsChangeAtRunTime) {
    PhysicsScene s;
    GameObject* f = s.floor();
    GameObject* crate = s.box("Crate", {0, 0.5f, 0});
    s.frames(25);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    // A floor turned into a trigger stops holding things up.
    f->getComponent<BoxCollider>()->setTrigger(true);
    s.frames(25);
    // Half a second of free fall is about 1.2 m, which takes the centre from 0.5 to roughly -0.7,
    // inside the floor that used to hold it.
    EXPECT_LT(crate->transform()->position().y, -0.5f);
    // A disabled collider is not hit by rays; enabled again it is.
    auto* bc = crate->getComponent<BoxCollider>();
    // Stops the fall, so the position read next stays true for both rays.
    crate->getComponent<Rigidbody>()->setKinematic(true);
    Vec3 p = crate->transform()->position();
    bc->setEnabled(false);
    s.frames(1);
    // The crate's top is 4.5 below the start, within the 4.9 reach, so only the disabled collider
    // explains a miss. The ray also crosses the floor, which as a trigger must not be reported
    // either.
    EXPECT_FALSE(Physics::raycast(p + Vec3{0, 5, 0}, {0, -1, 0}, nullptr, 4.9f));
    bc->setEnabled(true);
    bc->setSize({1, 3, 1});
    s.frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(p + Vec3{0, 5, 0}, {0, -1, 0}, &hit, 10));
    // The new height of 3 puts the top 1.5 above the centre, so the hit also shows that the
    // changed size is in use.
    EXPECT_NEAR(hit.point.y, p.y + 1.5f, 1e-3f);
    EXPECT_EQ(hit.collider, bc);
}

TEST(PhysicsComponents, TriggerEventsReachColliderAndBodyObjects) {
    PhysicsScene s;
    GameObject* bay = s.world.createObject("Bay");
    auto* sensor = bay->addComponent<BoxCollider>();
    sensor->setTrigger(true);
    // Covers x from -1.5 to 1.5, across the path of the car.
    sensor->setSize({3, 3, 3});
    Probe* bayProbe = bay->addComponent<Probe>();

    GameObject* car = s.world.createObject("Car");
    car->setTag("Player");
    car->transform()->setPosition({-6, 0, 0});
    auto* rb = car->addComponent<Rigidbody>();
    // Without gravity the car keeps its height and passes straight through the sensor.
    rb->setUseGravity(false);
    Probe* carProbe = car->addComponent<Probe>();
    GameObject* marker = s.world.createObject("FrontMarker", car->transform());
    marker->setTag("Front");
    marker->transform()->setLocalPosition({1, 0, 0});
    // The car's only collider sits on a child, so the test can tell the collider's object from the
    // body's object.
    marker->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    s.frames(1);
    rb->setVelocity({4, 0, 0});
    // Three seconds at 4 m/s. The marker's front face starts at x = -4.75 and meets the sensor
    // after 3.25 m, about 0.8 s; its rear face leaves after 6.75 m, about 1.7 s. That is some 44
    // steps inside, well over the 10 asked for below.
    s.frames(150);
    // The sensor is told of the collider that touched it, tagged "Front", and not of the body's
    // object, tagged "Player".
    EXPECT_EQ(bayProbe->count("trigger enter Front"), 1);
    EXPECT_EQ(bayProbe->count("trigger exit Front"), 1);
    EXPECT_GT(bayProbe->count("trigger stay Front"), 10);
    // The body's object hears it too, with the sensor as the other side.
    EXPECT_EQ(carProbe->count("trigger enter Untagged"), 1);
    EXPECT_EQ(carProbe->count("trigger exit Untagged"), 1);
}

TEST(PhysicsComponents, HandlerDestroyingTheOtherObjectIsSafe) {
    PhysicsScene s;
    GameObject* f = s.floor();
    Probe* floorProbe = f->addComponent<Probe>();
    // A and B start at the same height, so they reach the floor together and B's event has to get
    // through although A is destroyed during the callbacks.
    GameObject* a = s.box("A", {0, 1, 0});
    a->setTag("Doomed");
    s.box("B", {3, 1, 0});
    // Destroys the other object at once, inside the callback, so nothing after this may use
    // c.gameObject.
    floorProbe->onHit = [&](const Collision& c) {
        if (c.gameObject->compareTag("Doomed"))
            s.world.destroyImmediate(c.gameObject);
    };
    s.frames(100);
    // The entry exists because Probe logs before it calls the handler.
    EXPECT_EQ(floorProbe->count("collision enter Doomed"), 1);
    EXPECT_EQ(floorProbe->count("collision enter Untagged"), 1);
    EXPECT_EQ(s.world.find("A"), nullptr);
    // B was not touched by the handler and must come to rest as usual.
    EXPECT_NEAR(s.world.find("B")->transform()->position().y, 0.5f, 0.02f);
}

TEST(PhysicsComponents, ChildCollidersMakeOneBodyAndRaysReportThem) {
    PhysicsScene s;
    GameObject* root = s.world.createObject("Truck");
    root->transform()->setPosition({0, 5, 0});
    auto* rb = root->addComponent<Rigidbody>();
    // Holds the truck at y = 5, so the ray heights below are exact.
    rb->setKinematic(true);
    GameObject* cab = s.world.createObject("Cab", root->transform());
    cab->transform()->setLocalPosition({0, 0, 2});
    cab->addComponent<BoxCollider>();
    GameObject* bed = s.world.createObject("Bed", root->transform());
    bed->transform()->setLocalPosition({0, 0, -2});
    bed->addComponent<SphereCollider>();
    s.frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 20, -2}, {0, -1, 0}, &hit));
    // A hit names the child that owns the collider as its transform, but the body on the root as
    // its rigidbody.
    EXPECT_EQ(hit.transform, bed->transform());
    EXPECT_EQ(hit.rigidbody, rb);
    // The default sphere reaches 0.5 above its centre at y = 5.
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    ASSERT_TRUE(Physics::raycast({0, 20, 2}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.transform, cab->transform());
    // Kinematic: the body follows its transform.
    root->transform()->setPosition({10, 5, 0});
    s.frames(1);
    // The old place must be empty: the scene has no floor, so a hit here could only be a collider
    // left behind.
    EXPECT_FALSE(Physics::raycast({0, 20, 2}, {0, -1, 0}, &hit, 100));
    EXPECT_TRUE(Physics::raycast({10, 20, 2}, {0, -1, 0}, &hit, 100));
}

// A garage hides every car and shows the current one each frame: the shown
// car's mesh collider must come back whole without building its tree again.
TEST(PhysicsComponents, MeshColliderSwitchedOffAndOnKeepsItsTree) {
    PhysicsScene s;
    struct Case {
        const char* name;
        bool onBody; // child of a kinematic body (a hull) or a static tree
    } cases[] = {{"static", false}, {"on a body", true}};
    for (const Case& c : cases) {
        GameObject* car = s.world.createObject(c.name);
        car->transform()->setPosition({0, 0, 0});
        GameObject* shell = car;
        // In the second case the mesh collider moves to a child, and car stays the object that is
        // switched on and off.
        if (c.onBody) {
            car->addComponent<Rigidbody>()->setKinematic(true);
            shell = s.world.createObject("Shell", car->transform());
        }
        // The cube reaches 0.5 from its centre, so a height scale of 2 puts the top at y = 1.
        shell->transform()->setLocalScale({4, 2, 4});
        shell->addComponent<MeshFilter>()->mesh = meshes::cube();
        shell->addComponent<MeshCollider>();
        s.frames(1);
        const PhysicsWorld& pw = PhysicsSystem::of(s.world).physics();
        // Later counts are compared with this one, so trees built for the earlier case do not
        // matter.
        const uint64_t built = pw.meshShapesBuilt();
        // No frame runs between off and on, so the shape is still held when the collider returns.
        for (int i = 0; i < 3; ++i) {
            car->setActive(false);
            car->setActive(true);
        }
        EXPECT_EQ(pw.meshShapesBuilt(), built) << c.name << ": a toggle rebuilt the tree";
        s.frames(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, &hit, 20)) << c.name;
        EXPECT_NEAR(hit.point.y, 1.0f, 0.05f) << c.name << ": the kept shape lost its scale";
        // Off across a step: nothing is kept for it, so it is built once more.
        car->setActive(false);
        s.frames(1);
        EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}, &hit, 20)) << c.name;
        car->setActive(true);
        // Checked before another frame runs: switching the object on is what builds the tree.
        EXPECT_EQ(pw.meshShapesBuilt(), built + 1) << c.name;
        // A different scale is a different tree.
        car->setActive(false);
        // The scale changes while the object is off, again with no frame between. The held shape
        // no longer fits, so one more tree is built and the top rises to 2.
        shell->transform()->setLocalScale({4, 4, 4});
        car->setActive(true);
        s.frames(1);
        EXPECT_EQ(pw.meshShapesBuilt(), built + 2) << c.name;
        ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, &hit, 20)) << c.name;
        EXPECT_NEAR(hit.point.y, 2.0f, 0.05f) << c.name;
        // Removed, and a frame run, because the next case puts its object in the same place and
        // fires the same rays.
        s.world.destroy(car);
        s.frames(1);
    }
}

TEST(PhysicsComponents, BodyAddedAtRunTimeTakesOverItsCollider) {
    PhysicsScene s;
    s.floor();
    GameObject* car = s.world.createObject("Car");
    car->transform()->setPosition({0, 3, 0});
    auto* carBody = car->addComponent<Rigidbody>();
    carBody->setKinematic(true);
    GameObject* bumper = s.world.createObject("Bumper", car->transform());
    bumper->transform()->setLocalPosition({0, 0, 2});
    auto* bc = bumper->addComponent<BoxCollider>();
    s.frames(2);
    // The bumper has no body of its own yet, so its collider belongs to the body of its parent.
    EXPECT_EQ(bc->attachedRigidbody(), carBody);
    auto* own = bumper->addComponent<Rigidbody>();
    own->setMass(10);
    // Let go with its world pose kept, so it starts falling from y = 3 and not from its local
    // position.
    bumper->transform()->setParent(nullptr, true);
    s.frames(100);
    EXPECT_EQ(bc->attachedRigidbody(), own);
    EXPECT_NEAR(bumper->transform()->position().y, 0.5f, 0.05f) << "fell off and landed";
    // The car is kinematic and must not be dragged along by the collider it lost.
    EXPECT_NEAR(car->transform()->position().y, 3.0f, 1e-4f);
}

// A car built from components: body, chassis collider, four wheel objects.
struct ComponentCar {
    GameObject* root;
    Rigidbody* body;
    // Front left, front right, rear left, rear right, as in the mounts table. The pointers belong
    // to the world and are good only while the car exists.
    std::vector<WheelCollider*> wheels;
};

// The root's origin is the bottom of the chassis: a box 0.7 high is centred 0.35 above it. The
// wheel objects sit at the height of that origin.
ComponentCar makeComponentCar(World& w, const Vec3& pos) {
    ComponentCar car;
    car.root = w.createObject("Car");
    car.root->transform()->setPosition(pos);
    car.body = car.root->addComponent<Rigidbody>();
    car.body->setMass(1400);
    car.body->setCenterOfMass({0, 0.2f, 0});
    GameObject* chassis = w.createObject("Body", car.root->transform());
    chassis->transform()->setLocalPosition({0, 0.35f, 0});
    chassis->addComponent<BoxCollider>()->setSize({1.8f, 0.7f, 4.4f});
    const Vec3 mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* wo = w.createObject("WheelCollider" + std::to_string(i), car.root->transform());
        wo->transform()->setLocalPosition(mounts[i]);
        auto* wc = wo->addComponent<WheelCollider>();
        wc->radius = 0.33f;
        car.wheels.push_back(wc);
    }
    return car;
}

TEST(PhysicsComponents, WheelCollidersDriveTheCarAndReportGround) {
    PhysicsScene s;
    s.floor();
    ComponentCar car = makeComponentCar(s.world, {0, 0.5f, 0});
    // One second to drop the short way onto the floor and settle on the springs.
    s.frames(50);
    for (auto* wc : car.wheels)
        EXPECT_TRUE(wc->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->getGroundHit(hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->tag(), "Ground");
    EXPECT_EQ(car.wheels[2]->attachedRigidbody(), car.body);
    Vec3 pos;
    Quat rot;
    car.wheels[0]->getWorldPose(pos, rot);
    // The wheel's centre stands one radius above the ground at y = 0.
    EXPECT_NEAR(pos.y, 0.33f, 0.02f);
    // Drives the rear wheels only. 600 in all over a radius of 0.33 is about 1,800 N, or 1.3 m/s²
    // for 1,400 kg; three seconds give nearly 4 m/s and 5.8 m, a little above the bounds below.
    car.wheels[2]->motorTorque = car.wheels[3]->motorTorque = 300;
    s.frames(150);
    float speed = Vec3::dot(car.body->velocity(), car.root->transform()->forward());
    EXPECT_GT(speed, 3.0f);
    EXPECT_GT(car.root->transform()->position().z, 3.0f) << "the transform follows the body";
    // A front wheel has no motor, so it turns only by rolling. At 3 m/s and 2.07 m a turn it makes
    // about 87 rpm.
    EXPECT_GT(car.wheels[0]->rpm(), 60.0f);
    // Wheel meshes stand where the wheel is, on the car or apart from it.
    car.wheels[0]->steerAngle = 20;
    s.frames(5);
    // The holder has an offset and a turn of its own, so a mesh below it lands right only if the
    // wheel's world pose is converted into the holder's space.
    Transform* holder = s.world.createObject("Wheels", car.root->transform())->transform();
    holder->setLocalPosition({0, 0.1f, -0.2f});
    holder->setLocalRotation(Quat::euler(0, 5, 0));
    Transform* onCar = s.world.createObject("FL", holder)->transform();
    Transform* apart = s.world.createObject("Loose")->transform();
    // Read again, because the car has moved since the first reading.
    car.wheels[0]->getWorldPose(pos, rot);
    for (Transform* mesh : {onCar, apart}) {
        car.wheels[0]->placeMesh(*mesh);
        EXPECT_LT((mesh->position() - pos).magnitude(), 1e-4f) << mesh->gameObject()->name();
        // The sign is dropped since q and -q are the same rotation. The bound allows about half a
        // degree.
        EXPECT_GT(std::fabs(Quat::dot(mesh->rotation(), rot)), 0.99999f) << mesh->gameObject()->name();
    }
    // A level end freezes the car: it stops where it is.
    car.body->setKinematic(true);
    Vec3 frozen = car.root->transform()->position();
    s.frames(20);
    // Compared exactly: a body that was moving at over 3 m/s must not drift at all once it is
    // kinematic.
    EXPECT_EQ(car.root->transform()->position(), frozen);
}

TEST(PhysicsComponents, StandingCarsWheelMeshIsPlacedAgainOnlyWhenSomethingMoved) {
    PhysicsScene s;
    s.floor();
    ComponentCar car = makeComponentCar(s.world, {0, 0.5f, 0});
    s.frames(50);
    car.body->setKinematic(true); // held exactly still
    s.frames(2);
    Transform* holder = s.world.createObject("Wheels", car.root->transform())->transform();
    Transform* mesh = s.world.createObject("FL", holder)->transform();
    WheelCollider* wheel = car.wheels[0];
    // Asks the wheel for its pose each time, so the check also holds after the steering has
    // changed it.
    auto expectOnWheel = [&](const char* after) {
        Vec3 pos;
        Quat rot;
        wheel->getWorldPose(pos, rot);
        EXPECT_LT((mesh->position() - pos).magnitude(), 1e-4f) << after;
        EXPECT_GT(std::fabs(Quat::dot(mesh->rotation(), rot)), 0.99999f) << after;
    };
    wheel->placeMesh(*mesh);
    expectOnWheel("first placement");
    // The version shows whether the transform was written to, which its position could not:
    // writing the same pose again would look the same.
    unsigned placed = mesh->version();
    s.frames(3);
    wheel->placeMesh(*mesh);
    EXPECT_EQ(mesh->version(), placed) << "nothing moved: the mesh is left as it is";
    // The wheel has not moved, so placeMesh has to notice that the mesh itself is out of place.
    mesh->setLocalPosition({3, 3, 3});
    wheel->placeMesh(*mesh);
    expectOnWheel("the mesh moved away");
    // Moves the mesh in the world without touching its local position, so comparing only the
    // mesh's own values would miss it.
    holder->setLocalPosition({0, 0.2f, 0.1f});
    wheel->placeMesh(*mesh);
    expectOnWheel("its holder moved");
    wheel->steerAngle = 25;
    // The new angle gets a frame to reach the wheel's pose before the mesh is placed.
    s.frames(1);
    wheel->placeMesh(*mesh);
    expectOnWheel("the wheel steered");
}

TEST(PhysicsComponents, InterpolatedBodyIsDrawnBetweenSteps) {
    PhysicsScene s;
    s.dt = 0.01f; // two frames per physics step
    GameObject* b = s.box("Glider", {0, 10, 0});
    auto* rb = b->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setInterpolate(true);
    // Two frames make one whole physics step, so the speed is set on a step boundary.
    s.frames(2);
    rb->setVelocity({1, 0, 0});
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        s.frames(1);
        xs.push_back(b->transform()->position().x);
    }
    // Drawn a step behind the simulation, so the first frame still shows the start.
    for (size_t i = 2; i < xs.size(); ++i) {
        // Without interpolation the steps would show as 0, 0.02, 0, 0.02. Drawn between steps,
        // each frame adds 1 m/s * 0.01 s = 0.01.
        EXPECT_GT(xs[i], xs[i - 1]) << "frame " << i << ": moves every frame, not every other";
        EXPECT_NEAR(xs[i] - xs[i - 1], 0.01f, 2e-3f);
    }
    // The drawn position may lag behind the simulated one but not run ahead of it; the small
    // margin is for rounding.
    EXPECT_LE(b->transform()->position().x, rb->position().x + 1e-5f);
}

TEST(PhysicsComponents, JointCollisionSwitch) {
    PhysicsScene s;
    GameObject* a = s.box("Car", {0, 5, 0});
    // Unit boxes 0.6 apart overlap by 0.4, so they would collide at once if the joint did not keep
    // them from it.
    GameObject* b = s.box("Trailer", {0.6f, 5, 0});
    a->getComponent<Rigidbody>()->setUseGravity(false);
    b->getComponent<Rigidbody>()->setUseGravity(false);
    Probe* probe = a->addComponent<Probe>();
    auto* joint = b->addComponent<ConfigurableJoint>();
    joint->connectedBody = a->getComponent<Rigidbody>();
    s.frames(5);
    // The joint must really exist by now, or the missing collision below would prove nothing about
    // it.
    ASSERT_NE(joint->jointId(), kNoPhysicsId);
    EXPECT_EQ(probe->count("collision enter Untagged"), 0);
    joint->setEnableCollision(true);
    s.frames(2);
    // The boxes still overlap, so allowing collisions on the live joint reports the contact, once,
    // without anything being moved.
    EXPECT_EQ(probe->count("collision enter Untagged"), 1);
}

} // namespace
