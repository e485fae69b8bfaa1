// Nitro, skid marks, indicators, head lamps, flickering lights and timed removal.
#include "CarFixture.h"
#include <cmath>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/FlashLight.h"
#include "vehicle/HeadLight.h"
#include "vehicle/LightFlashing.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/SkidTrail.h"
#include "vehicle/TimedObjectDetroyer.h"
#include "vehicle/VehicleNitro.h"

using namespace cartest;
using namespace vehicle;
using eng::GameObject;
using eng::Vec3;

namespace {

// A free body in space (no gravity) with a nitro on it.
struct NitroRig {
    testing_support::TestWorld tw;
    GameObject* go = nullptr;
    eng::Rigidbody* rb = nullptr;
    VehicleNitro* nitro = nullptr;
    explicit NitroRig(float mass) {
        registerAll();
        // Fifty frames make one second, and a push of 10 m/s² adds 0.2 m/s in each.
        tw.dt = 0.02f;
        go = tw.world.createObject("Car");
        rb = go->addComponent<eng::Rigidbody>();
        rb->setMass(mass);
        // With no gravity, whatever changes forward() comes from the nitro.
        rb->setUseGravity(false);
        go->addComponent<eng::BoxCollider>();
        nitro = go->addComponent<VehicleNitro>();
        // The component gets a frame with the key still up, so the first press in a test is seen
        // as a new one.
        tw.frames(1);
    }
    // Speed along the body's own nose; sideways motion does not count, and rolling backwards is
    // negative.
    float forward() const { return Vec3::dot(rb->velocity(), go->transform()->forward()); }
};

TEST(Nitro, ImpulseAddsItsValueWhateverTheMass) {
    // A light and a heavy car must both gain 10 m/s, so the kick is a change of velocity and does
    // not shrink with the mass.
    for (float mass : {800.0f, 2500.0f}) {
        NitroRig r(mass);
        r.nitro->mode = VehicleNitro::Mode::Impulse;
        r.tw.world.input().setKey(eng::KeyCode::N, true);
        r.tw.frames(1);
        EXPECT_NEAR(r.forward(), 10.0f, 1e-3f) << mass << " kg";
        r.tw.frames(10); // holding does nothing more
        EXPECT_NEAR(r.forward(), 10.0f, 1e-3f) << mass << " kg";
        // The key has to be up for a frame, or the next setKey would be the same long press and
        // give no second kick.
        r.tw.world.input().setKey(eng::KeyCode::N, false);
        r.tw.frames(1);
        r.tw.world.input().setKey(eng::KeyCode::N, true);
        r.tw.frames(1);
        EXPECT_NEAR(r.forward(), 20.0f, 1e-3f) << "each press kicks again";
    }
}

TEST(Nitro, AccelerationPushesOnlyBelowTheCap) {
    NitroRig r(1200);
    r.tw.world.input().setKey(eng::KeyCode::N, true);
    r.tw.frames(50); // one second at 10 m/s²
    // The tolerance is a quarter of one frame's 0.2 m/s, so a single missed or doubled push would
    // fail.
    EXPECT_NEAR(r.forward(), 10.0f, 0.05f);
    // At exactly the cap there is no boost; just below it the full one.
    r.rb->setVelocity(r.go->transform()->forward() * 50.0f);
    r.tw.frames(5);
    EXPECT_NEAR(r.forward(), 50.0f, 1e-3f);
    r.rb->setVelocity(r.go->transform()->forward() * 49.99f);
    r.tw.frames(1);
    // The cap decides whether to push, not how fast the car may end up: 49.99 + 0.2 = 50.19 lies
    // above 50 and is left so.
    EXPECT_NEAR(r.forward(), 49.99f + 10.0f * 0.02f, 1e-3f);
}

struct SkidRig : ::testing::Test {
    testing_support::TestWorld tw;
    GameObject* wheel = nullptr;
    SkidMarks* skid = nullptr;
    eng::AudioSource* sound = nullptr;
    void SetUp() override {
        registerAll();
        eng::Log::setQuiet(true);
        wheel = tw.world.createObject("Wheel");
        sound = wheel->addComponent<eng::AudioSource>();
        sound->setClip("audio/skid_loop.wav");
        sound->setLoop(true);
        // A sound that started by itself would make the isPlaying() checks pass without a skid.
        sound->setPlayOnAwake(false);
        skid = wheel->addComponent<SkidMarks>();
        skid->skidMarkTemplate = "SkidMark";
        skid->roadFX = "SkidMark";
        skid->skidSound = sound;
        tw.frames(1);
    }
    // The quiet setting is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { eng::Log::setQuiet(false); }
    // Counts the trails by the name "skid" that SkidMarks gives its objects; each comparison adds
    // 0 or 1.
    int trails() const {
        int n = 0;
        for (auto* t : tw.world.findObjectsOfType<SkidTrail>())
            n += t->gameObject()->name() == "skid";
        return n;
    }
};

TEST_F(SkidRig, HysteresisStartsKeepsAndEndsASkid) {
    // The slips walk across two thresholds. A skid starts somewhere between 0.05 and 0.0701 and
    // ends somewhere from 0.01 up to 0.05, so 0.05 itself neither starts nor ends one.
    skid->step(0.05f, "");
    EXPECT_FALSE(skid->skiding) << "0.05 does not start a skid";
    skid->step(0.0701f, "");
    EXPECT_TRUE(skid->skiding);
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(skid->skid);
    EXPECT_EQ(skid->skid->name(), "skid");
    // On its first step the trail still hangs on the wheel. The next step takes it off, which is
    // why the wheel is moved in between: the trail must follow it without being its child.
    EXPECT_EQ(skid->skid->transform()->parent(), wheel->transform());
    GameObject* first = skid->skid;
    // While it lasts the same trail is left in the world where the wheel is.
    wheel->transform()->setPosition({3, 0, 1});
    // A negative slip of this size keeps the skid going, so it is the magnitude that counts and
    // not the side.
    skid->step(-0.2f, "");
    EXPECT_EQ(skid->skid.get(), first);
    EXPECT_EQ(first->transform()->parent(), nullptr);
    EXPECT_NEAR((first->transform()->position() - Vec3(3, 0, 1)).magnitude(), 0, 1e-5f);
    skid->step(0.05f, "");
    EXPECT_TRUE(skid->skiding) << "between off and on nothing changes";
    skid->step(0.01f, "");
    EXPECT_FALSE(skid->skiding) << "0.01 ends it";
    EXPECT_FALSE(sound->isPlaying());
    skid->step(0.0701f, "");
    EXPECT_TRUE(skid->skiding);
    EXPECT_NE(skid->skid.get(), first) << "a new skid makes a new trail";
    tw.frames(1);
    // The trail of the skid that ended is still in the world beside the new one.
    EXPECT_EQ(trails(), 2);
}

TEST_F(SkidRig, RoadEffectOnlyOnRoads) {
    skid->step(0.3f, "Grass");
    EXPECT_FALSE(skid->road);
    // No slip ends the skid on grass, so the step on the road starts a new one instead of carrying
    // the old one on.
    skid->step(0.0f, "");
    skid->step(0.3f, "Road");
    EXPECT_TRUE(skid->road);
}

TEST(SkidTrailOnACar, HardCorneringLaysMarksThatStayAndGo) {
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Sports"));
    w.hold(1, 0, false);
    // Three seconds straight ahead at full throttle build up the speed the slide needs.
    w.run(3);
    w.hold(1, 1, true); // full lock with the hand brake: the tail slides out
    w.run(1.5f);
    auto trails = w.world.findObjectsOfType<SkidTrail>();
    ASSERT_FALSE(trails.empty()) << "no skid started";
    size_t points = 0;
    for (auto* t : trails)
        points += t->pointCount();
    EXPECT_GT(points, 10u) << "the trails did not follow the wheels";
    // The strips lie on the floor (top at y = 0), where the wheels were.
    for (auto* t : trails) {
        // The floor's top is at 0 and the points are laid 0.01 above it.
        for (const Vec3& p : t->points())
            ASSERT_NEAR(p.y, 0.01f, 0.02f);
        if (t->mesh() && !t->mesh()->vertices().empty()) {
            // Vertices are in the strip's own space and have to be transformed before their height
            // means anything in the world.
            Vec3 first = t->strip()->transformPoint(t->mesh()->vertices()[0]);
            EXPECT_NEAR(first.y, 0.01f, 0.05f) << "the drawn strip is on the road";
        }
        // The strip grows in place: two rows a point, bounds around every
        // row; an inner row lies across the bisector of its two segments,
        // the end rows across their own segment.
        const eng::Mesh& m = *t->mesh();
        const auto& pts = t->points();
        // A single point has no segment, so there is neither a strip nor a direction to check.
        if (pts.size() < 2)
            continue;
        // Two vertices a row and two triangles between neighbouring rows: 3 points give 6 vertices
        // and 12 indices.
        ASSERT_EQ(m.vertices().size(), pts.size() * 2);
        ASSERT_EQ(m.indices().size(), (pts.size() - 1) * 6);
        // The box is built again from all the rows and compared without a tolerance, because
        // taking minima and maxima of the same floats does not round. A box that missed a row as
        // the strip grew would differ.
        eng::Bounds exact;
        for (const Vec3& v : m.vertices())
            exact.encapsulate(v);
        EXPECT_EQ(m.bounds().min, exact.min);
        EXPECT_EQ(m.bounds().max, exact.max);
        for (size_t i = 0; i < pts.size(); ++i) {
            // Row i is the pair 2i and 2i + 1, with the trail's point halfway between. The points
            // are in world space and are compared directly, so this also requires the strip's
            // transform to leave its vertices in place.
            Vec3 a = m.vertices()[2 * i], b = m.vertices()[2 * i + 1];
            EXPECT_LT(Vec3::distance((a + b) * 0.5f, pts[i]), 1e-4f) << "row " << i;
            Vec3 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : Vec3{};
            Vec3 out = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).normalized() : Vec3{};
            // The sum of two unit vectors points along their bisector. Going in along (0, 0, 1)
            // and out along (1, 0, 0) gives (1, 0, 1), so the row has to lie along (1, 0, -1).
            Vec3 dir = i == 0 ? out : i + 1 == pts.size() ? in : in + out;
            // When the path doubles back, the two directions cancel and there is no bisector to
            // normalise, so the outgoing segment is used.
            if (dir.sqrMagnitude() <= 1e-6f)
                dir = out;
            // A dot product near 0 means the row is at right angles to dir; the absolute value
            // accepts either order of the two vertices.
            EXPECT_LT(std::fabs(Vec3::dot((b - a).normalized(), dir.normalized())), 1e-3f)
                << "row " << i << " of " << pts.size() << " is not across its bisector";
            EXPECT_GE(m.uv()[2 * i].y, i ? m.uv()[2 * i - 2].y : 0.0f) << "texture runs along the strip";
        }
    }
    w.hold(0, 0, false);
    // Five seconds more than the removal time leave room for trails that began late in the slide.
    w.run(25); // the template removes its trails after 20 s
    EXPECT_TRUE(w.world.findObjectsOfType<SkidTrail>().empty());
}

// A sliding wheel's trail is laid where the wheel touches the road.
TEST(SkidTrailOnACar, PointsLieWhereTheWheelTouches) {
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Sports"));
    w.hold(1, 0, false);
    w.run(3);
    w.hold(1, 1, true);
    w.run(0.3f);
    int checked = 0;
    for (int f = 0; f < 60; ++f) {
        // Trails already left in the world, dragged along by their wheels.
        std::vector<std::pair<SkidMarks*, size_t>> before;
        // Trails still parented to their wheel are in their first step and are left out. The point
        // count is kept to tell after the frame whether a point was added.
        for (SkidMarks* m : w.world.findObjectsOfType<SkidMarks>())
            if (m->skid && !m->skid->transform()->parent())
                if (auto* t = m->skid->getComponent<SkidTrail>())
                    before.push_back({m, t->pointCount()});
        w.frame();
        for (auto [m, count] : before) {
            // The skid may have ended during the frame, so the trail is fetched again. A sample
            // counts when exactly one point was added and the wheel still touches the ground with
            // more slip than onSlip, since the last point then belongs to this very contact.
            auto* t = m->skid ? m->skid->getComponent<SkidTrail>() : nullptr;
            eng::WheelHit hit;
            if (!t || t->pointCount() != count + 1 || !m->CorrespondingCollider->getGroundHit(hit) ||
                std::fabs(hit.sidewaysSlip) <= m->onSlip)
                continue;
            // The contact itself, raised by the trail's lift along the ground's normal and not
            // straight up.
            Vec3 expect = hit.point + hit.normal * t->lift;
            EXPECT_LT(Vec3::distance(t->points().back(), expect), 1e-5f) << "frame " << f;
            ++checked;
        }
    }
    // Frames that do not qualify are skipped without a failure, so this keeps the test from
    // passing with hardly anything compared.
    EXPECT_GT(checked, 20) << "too few points laid to check";
}

// Whatever lies farthest below a trail is its ground, except the car the
// trail was started under: a sliding car's mark never lands on its own body.
TEST(SkidTrailGround, FarthestHitBelowButNeverItsOwnCar) {
    struct Case {
        const char* name;
        bool floor;
        bool startedUnderTheCar;
        float expectY; // NAN: no point laid
    };
    // The floor's top is at 0 and the body's top at 1 + 0.25 = 1.25, so a point 0.01 above them
    // lies at 0.01 or 1.26. Over another car and the floor together the floor wins although the
    // body is nearer. With nothing but its own car below, the trail gets no point.
    const Case cases[] = {
        {"own car above the floor", true, true, 0.01f},
        {"own car alone", false, true, NAN},
        {"another car alone", false, false, 1.26f},
        {"another car above the floor", true, false, 0.01f},
    };
    registerAll();
    for (const Case& c : cases) {
        testing_support::TestWorld tw;
        tw.dt = 0.02f;
        if (c.floor) {
            GameObject* floor = tw.world.createObject("Floor");
            floor->transform()->setPosition({0, -0.5f, 0});
            floor->addComponent<eng::BoxCollider>()->setSize({50, 1, 50});
        }
        // A car body 0.75..1.25 m up, held in place.
        GameObject* car = tw.world.createObject("Car");
        car->transform()->setPosition({0, 1, 0});
        auto* rb = car->addComponent<eng::Rigidbody>();
        rb->setUseGravity(false);
        // Kinematic, so the body stays at its height even in the cases without a floor.
        rb->setKinematic(true);
        car->addComponent<eng::BoxCollider>()->setSize({2, 0.5f, 4});
        // Being a child of the car at the start is what makes it the trail's own car; without the
        // parent the same body is just another car.
        GameObject* mark = tw.world.createObject("skid", c.startedUnderTheCar ? car->transform() : nullptr);
        // Given in world coordinates, so both kinds of case start from the same place, 0.05 above
        // the body's top and well within its width.
        mark->transform()->setPosition({0.5f, 1.3f, 0});
        auto* trail = mark->addComponent<SkidTrail>();
        tw.frames(1);
        // NAN is not equal even to itself, so it has to be asked for with isnan.
        if (std::isnan(c.expectY)) {
            EXPECT_EQ(trail->pointCount(), 0u) << c.name;
        } else {
            // Fatal, because the next line reads the first point and there may be none.
            ASSERT_EQ(trail->pointCount(), 1u) << c.name;
            EXPECT_NEAR(trail->points()[0].y, c.expectY, 0.02f) << c.name;
        }
    }
}

// The step between points is measured along the object's path; the ground
// below it, a wheel's radius away, must not count as a step.
TEST(SkidTrailGround, LaysAPointPerStepOfItsPathAndNoneStandingStill) {
    registerAll();
    testing_support::TestWorld tw;
    tw.dt = 0.02f;
    GameObject* floor = tw.world.createObject("Floor");
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({50, 1, 50});
    GameObject* mark = tw.world.createObject("skid");
    mark->transform()->setPosition({0, 0.35f, 0});
    auto* trail = mark->addComponent<SkidTrail>();
    tw.frames(30);
    EXPECT_EQ(trail->pointCount(), 1u) << "a trail left standing grew";
    // 0.09 and 0.11 lie on either side of the step length, both measured from the first point at z
    // = 0. The short move must not lay a point, nor become the new place to measure from.
    mark->transform()->setPosition({0, 0.35f, 0.09f});
    tw.frames(1);
    EXPECT_EQ(trail->pointCount(), 1u) << "less than a step";
    mark->transform()->setPosition({0, 0.35f, 0.11f});
    // Five frames at the new place still add just one point, as the distance starts again from
    // there.
    tw.frames(5);
    EXPECT_EQ(trail->pointCount(), 2u);
    // The point lies where the object stands, at 0.11, not at the spot where the step was
    // completed.
    EXPECT_NEAR(trail->points()[1].z, 0.11f, 1e-4f);
    EXPECT_NEAR(trail->points()[1].y, 0.01f, 1e-4f);
}

struct IndicatorRig : ::testing::Test {
    testing_support::TestWorld tw;
    FlashLight* fl = nullptr;
    eng::Light *left = nullptr, *right = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        registerAll();
        tw.dt = 0.01f;
        GameObject* car = tw.world.createObject("Car");
        GameObject* l = tw.world.createObject("L", car->transform());
        GameObject* r = tw.world.createObject("R", car->transform());
        // The lamps sit one unit to either side of the car, and their distances to the target
        // decide which one blinks.
        l->transform()->setLocalPosition({-1, 0, 0});
        r->transform()->setLocalPosition({1, 0, 0});
        left = l->addComponent<eng::Light>();
        right = r->addComponent<eng::Light>();
        fl = car->addComponent<FlashLight>();
        fl->flashLights = {left, right};
        target = tw.world.createObject("Target");
        fl->SetTarget(target->transform());
        fl->isActive = true;
        // The target is still at the origin here, equally far from both lamps, so neither side is
        // chosen until a test moves it.
        tw.frames(2);
    }
};

TEST_F(IndicatorRig, BlinksTheSideNearerTheTargetAtItsPeriod) {
    // The right lamp is about 10.3 away and the left one about 12.1, so the right side is chosen.
    target->transform()->setPosition({10, 0, 5});
    tw.frames(1);
    EXPECT_TRUE(fl->fRight);
    EXPECT_FALSE(fl->fLeft);
    EXPECT_EQ(left->intensity, 0.0f);
    // Off for 0.47 s, then on for 0.47 s.
    float t0 = tw.world.time();
    // The two-second bound ends the wait if the lamp never changes; the timing check then fails.
    // Its tolerance of 0.02 s is two frames.
    while (right->intensity == 0.0f && tw.world.time() - t0 < 2)
        tw.frames(1);
    float on = tw.world.time();
    EXPECT_NEAR(on - t0, 0.47f, 0.02f);
    while (right->intensity == 1.0f && tw.world.time() - on < 2)
        tw.frames(1);
    EXPECT_NEAR(tw.world.time() - on, 0.47f, 0.02f);
    // Moving the target across must stop the right sequence as well as start the left one, or both
    // sides would blink.
    target->transform()->setPosition({-10, 0, 5});
    tw.frames(1);
    EXPECT_TRUE(fl->fLeft);
    EXPECT_FALSE(fl->fRight);
    EXPECT_EQ(right->intensity, 0.0f);
    EXPECT_TRUE(fl->isSequenceRunning("LeftFlashing"));
    EXPECT_FALSE(fl->isSequenceRunning("RightFlashing"));
}

TEST_F(IndicatorRig, MidwayCancelsBothSequences) {
    target->transform()->setPosition({10, 0, 5});
    tw.frames(1);
    ASSERT_TRUE(fl->isSequenceRunning("RightFlashing"));
    size_t mark = eng::Log::lineCount();
    // At x = 0 both lamps are equally far away, sqrt(1 + 25), so neither side is nearer.
    target->transform()->setPosition({0, 0, 5});
    tw.frames(1);
    EXPECT_FALSE(fl->isSequenceRunning("RightFlashing"));
    EXPECT_FALSE(fl->isSequenceRunning("LeftFlashing"));
    bool cancel = false;
    // Just the lines written since the mark are searched, so earlier messages cannot satisfy the
    // check.
    for (auto& l : eng::Log::linesSince(mark))
        cancel |= l.find("Cancel") != std::string::npos;
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(fl->fRight) << "the flags stay as they were";
    // Standing level for a while says it once, not once a frame.
    mark = eng::Log::lineCount();
    tw.frames(30);
    int repeats = 0;
    for (auto& l : eng::Log::linesSince(mark))
        repeats += l.find("Cancel") != std::string::npos;
    EXPECT_EQ(repeats, 0);
}

TEST(HeadLamps, OnExactlyWhileRightShiftIsHeld) {
    testing_support::TestWorld tw;
    registerAll();
    GameObject* l = tw.world.createObject("HL");
    GameObject* r = tw.world.createObject("HR");
    // The lamps start switched off, so finding them on later is the work of the key.
    l->setActive(false);
    r->setActive(false);
    auto* h = tw.world.createObject("Car")->addComponent<HeadLight>();
    h->HeadLightL = l;
    h->HeadLightR = r;
    tw.frames(1);
    tw.world.input().setVirtualKey(eng::KeyCode::RightShift, true); // the on-screen lamp button
    tw.frames(1);
    EXPECT_TRUE(l->activeSelf());
    EXPECT_TRUE(r->activeSelf());
    // Holding the key for more frames must not switch the lamps off again, as a toggle would.
    tw.frames(5);
    EXPECT_TRUE(l->activeSelf());
    tw.world.input().setVirtualKey(eng::KeyCode::RightShift, false);
    tw.frames(1);
    EXPECT_FALSE(l->activeSelf());
    EXPECT_FALSE(r->activeSelf());
}

TEST(FlickeringLight, GlowAlphaFollowsTheIntensity) {
    testing_support::TestWorld tw;
    registerAll();
    // A fixed seed gives the same jumps in each run.
    eng::Random::seed(7);
    GameObject* glow = tw.world.createObject("Glow");
    auto* mr = glow->addComponent<eng::MeshRenderer>();
    auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Additive);
    mat->setColor("_TintColor", eng::Color(1, 0.8f, 0.4f, 1));
    mr->setSharedMaterial(mat);
    GameObject* lamp = tw.world.createObject("Lamp");
    auto* light = lamp->addComponent<eng::Light>();
    auto* lf = lamp->addComponent<LightFlashing>();
    lf->mGlow = glow;
    tw.dt = 0.05f;
    tw.frames(1);
    // The alpha equals the intensity at 0.5 and is held at 1 for an intensity of 5, so bright
    // flashes do not push it out of range.
    EXPECT_FLOAT_EQ(lf->glowAlpha(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(lf->glowAlpha(5.0f), 1.0f);
    float first = light->intensity;
    std::set<float> seen;
    for (int i = 0; i < 40; ++i) {
        // The glow is set in the frame's update; the jump comes later in the frame.
        float before = light->intensity;
        tw.frames(1);
        EXPECT_GE(light->intensity, 0.5f);
        EXPECT_LE(light->intensity, 5.0f);
        seen.insert(light->intensity);
        eng::Color c = mr->material()->getColor("_TintColor");
        // Compared with the intensity from before the frame, since the light may have jumped after
        // the glow was set.
        EXPECT_NEAR(c.a, lf->glowAlpha(before), 1e-5f);
        EXPECT_NEAR(c.r, 1.0f, 1e-5f) << "keeps the glow's own tint";
    }
    // Over 40 frames, two seconds in all, a light that was stuck or switched between two levels
    // would not show more than five values.
    EXPECT_GT(seen.size(), 5u) << "the light does not jump (first " << first << ")";
}

TEST(TimedRemoval, ObjectGoesAfterItsTime) {
    testing_support::TestWorld tw;
    registerAll();
    tw.dt = 0.1f;
    GameObject* fx = tw.world.createObject("Fx");
    fx->addComponent<TimedObjectDetroyer>()->destroyTime = 1.0f;
    // The reference turns false once the object is gone, where the plain pointer would be left
    // dangling.
    eng::Ref<GameObject> ref(fx);
    // 0.9 s is still short of the set time and 1.2 s is past it, so rounding around the tenth
    // frame does not matter.
    tw.frames(9);
    EXPECT_TRUE(ref);
    tw.frames(3);
    EXPECT_FALSE(ref);
}

} // namespace
