// Rays cast among the leaves of one broadphase walk must see what a world ray
// test sees: the same objects asked about in the same order, the same hit.
#include "platform/physics/RayBundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PhysicsWorldImpl.h"

namespace {

// Asks for every object it is offered and keeps the closest hit, noting the
// order of both.
struct Recorder : btCollisionWorld::ClosestRayResultCallback {
    std::vector<const btCollisionObject*> asked, hits;
    Recorder(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const_cast<Recorder*>(this)->asked.push_back(
            static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        hits.push_back(r.m_collisionObject);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Scene() { world.setForceUpdateAllAabbs(false); }
    // Resting objects are left alone by the broadphase and so move to its second tree.
    btCollisionObject* add(btCollisionShape* shape, const btVector3& at, bool resting = true) {
        shapes.emplace_back(shape);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->getWorldTransform().setOrigin(at);
        if (resting)
            o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
        return objects.back().get();
    }
};

void expectSame(Scene& s, const btVector3& from, const btVector3& to, const eng::RayBundle& bundle) {
    Recorder world(from, to), among(from, to);
    s.world.rayTest(from, to, world);
    ASSERT_TRUE(bundle.cast(from, to, among));
    EXPECT_EQ(among.asked, world.asked);
    EXPECT_EQ(among.hits, world.hits);
    EXPECT_EQ(among.m_collisionObject, world.m_collisionObject);
    EXPECT_EQ(among.m_closestHitFraction, world.m_closestHitFraction);
    // Bullet leaves the normal unset when nothing is hit.
    if (world.hasHit())
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(among.m_hitNormalWorld[i], world.m_hitNormalWorld[i]);
}

TEST(RayBundle, SeesWhatTheWorldRayTestSeesInTheSameOrder) {
    Scene s;
    // Tiles with shared edges and level tops (hits tie there), stacked and
    // overlapping boxes, a sphere, and a few objects that keep moving so that
    // both broadphase trees hold leaves.
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            s.add(new btBoxShape({1, 0.5f, 1}), {2.0f * float(x), -0.5f, 2.0f * float(z)});
    s.add(new btBoxShape({0.5f, 0.5f, 0.5f}), {0.5f, 0.5f, 0.5f});
    s.add(new btBoxShape({0.5f, 0.5f, 0.5f}), {0.5f, 0.5f, 0.5f});
    s.add(new btBoxShape({2, 0.25f, 0.5f}), {1, 0.25f, -1});
    s.add(new btSphereShape(0.7f), {-2, 0.7f, 1});
    std::vector<btCollisionObject*> moving;
    for (int i = 0; i < 6; ++i)
        moving.push_back(s.add(new btBoxShape({0.4f, 0.3f, 0.8f}), {float(i) - 3.0f, 0.3f, 0.0f}, false));

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-7.0f, 7.0f), tilt(-0.3f, 0.3f), unit(0.0f, 1.0f);
    eng::RayBundle bundle;
    int cast = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (size_t i = 0; i < moving.size(); ++i)
            moving[i]->getWorldTransform().setOrigin(
                {float(i) - 3.0f + 0.05f * float(frame), 0.3f, std::sin(0.2f * float(frame + int(i)))});
        s.world.performDiscreteCollisionDetection();
        for (int bunch = 0; bunch < 10; ++bunch) {
            // Four short rays round a point, like a car's wheels; every third
            // bunch sits on tile edges and corners, straight down.
            btVector3 centre(across(rng), 0, across(rng));
            bool onEdges = bunch % 3 == 0;
            if (onEdges)
                centre = {std::round(centre.x()) + 1.0f, 0, std::round(centre.z()) + 1.0f};
            btVector3 from[4], to[4];
            btVector3 lo(1e9f, 1e9f, 1e9f), hi = -lo;
            for (int w = 0; w < 4; ++w) {
                btVector3 at = centre + btVector3(w % 2 ? 1.0f : -1.0f, 0, w / 2 ? 1.0f : -1.0f) *
                                            (onEdges ? 1.0f : 0.8f + 0.4f * unit(rng));
                btVector3 down = onEdges ? btVector3(0, -1, 0) : btVector3(tilt(rng), -1, tilt(rng));
                from[w] = at + btVector3(0, 0.4f + unit(rng), 0);
                to[w] = from[w] + down * (0.5f + 2.0f * unit(rng));
                lo.setMin(from[w]);
                lo.setMin(to[w]);
                hi.setMax(from[w]);
                hi.setMax(to[w]);
            }
            bundle.gather(s.broadphase, lo, hi);
            for (int w = 0; w < 4; ++w, ++cast)
                expectSame(s, from[w], to[w], bundle);
            ASSERT_FALSE(::testing::Test::HasFailure()) << "frame " << frame << ", bunch " << bunch;
        }
    }
    EXPECT_EQ(cast, 1600);
    EXPECT_GT(s.broadphase.m_sets[0].m_leaves, 0);
    EXPECT_GT(s.broadphase.m_sets[1].m_leaves, 0)
        << "the resting objects should have moved to the second tree";
}

// The box test of the wheel rays, asked from a callback as cast asks it.
struct BoxCallback : btCollisionWorld::ClosestRayResultCallback {
    BoxCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        float fraction;
        btVector3 normal;
        eng::PhysicsWorldImpl::rayBox(o, m_rayFromWorld, m_rayToWorld, fraction, normal);
        if (fraction <= 1.0f && fraction < m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
            const_cast<BoxCallback*>(this)->addSingleResult(r, true);
        }
        return false;
    }
};

TEST(RayBundle, BoxGroundAnswersAsTheCallbackDoes) {
    Scene s;
    // Tiles with shared edges (rays on them tie, and lie on the faces of the
    // leaves' boxes), a turned ramp, a kerb and moving boxes: every ray's
    // nearest box, fraction and normal must be the callback's, bit for bit.
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            s.add(new btBoxShape({1, 0.5f, 1}), {2.0f * float(x), -0.5f, 2.0f * float(z)});
    btCollisionObject* ramp = s.add(new btBoxShape({2, 0.2f, 1}), {1, 0.1f, -2});
    ramp->getWorldTransform().setRotation(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.4f));
    s.world.updateSingleAabb(ramp); // it rests, so only a moved static's refresh files it anew
    s.add(new btBoxShape({0.1f, 0.07f, 3}), {-1.5f, 0.07f, 0});
    std::vector<btCollisionObject*> moving;
    for (int i = 0; i < 4; ++i)
        moving.push_back(s.add(new btBoxShape({0.4f, 0.3f, 0.8f}), {float(i) - 2.0f, 0.3f, 0.0f}, false));

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f), tilt(-0.2f, 0.2f), unit(0.0f, 1.0f);
    eng::RayBundle bundle;
    int hits = 0;
    for (int frame = 0; frame < 20; ++frame) {
        for (size_t i = 0; i < moving.size(); ++i)
            moving[i]->getWorldTransform().setOrigin({float(i) - 2.0f + 0.1f * float(frame), 0.3f, 0.0f});
        s.world.performDiscreteCollisionDetection();
        for (int bunch = 0; bunch < 20; ++bunch) {
            btVector3 centre(across(rng), 0, across(rng));
            // Every fourth bunch straight down on tile edges and corners, where hits tie.
            bool onEdges = bunch % 4 == 0;
            if (onEdges)
                centre = {std::round(centre.x()) + 1.0f, 0, std::round(centre.z()) + 1.0f};
            btVector3 from[4], to[4];
            btVector3 lo(1e9f, 1e9f, 1e9f), hi = -lo;
            for (int w = 0; w < 4; ++w) {
                btVector3 at = centre + btVector3(w % 2 ? 1.0f : -1.0f, 0, w / 2 ? 1.0f : -1.0f) *
                                            (onEdges ? 1.0f : 0.8f + 0.4f * unit(rng));
                btVector3 down = onEdges ? btVector3(0, -1, 0) : btVector3(tilt(rng), -1, tilt(rng));
                from[w] = at + btVector3(0, 0.33f + unit(rng), 0);
                to[w] = from[w] + down * (0.6f + unit(rng));
                lo.setMin(from[w]);
                lo.setMin(to[w]);
                hi.setMax(from[w]);
                hi.setMax(to[w]);
            }
            bundle.gather(s.broadphase, lo, hi);
            ASSERT_TRUE(bundle.boxesOnly());
            for (int w = 0; w < 4; ++w) {
                BoxCallback viaCallback(from[w], to[w]);
                ASSERT_TRUE(bundle.cast(from[w], to[w], viaCallback));
                const btCollisionObject* hit;
                float fraction;
                btVector3 normal;
                ASSERT_TRUE(
                    bundle.castBoxes(from[w], to[w], eng::PhysicsWorldImpl::rayBox, hit, fraction, normal));
                ASSERT_EQ(hit, viaCallback.m_collisionObject) << "frame " << frame << ", bunch " << bunch;
                EXPECT_EQ(fraction, viaCallback.m_closestHitFraction);
                if (hit) {
                    ++hits;
                    for (int i = 0; i < 3; ++i)
                        EXPECT_EQ(normal[i], viaCallback.m_hitNormalWorld[i]);
                }
            }
        }
    }
    EXPECT_GT(hits, 1000) << "most rays should reach the ground";
    // A sphere among the leaves sends the rays back to the general cast.
    s.add(new btSphereShape(0.5f), {0, 0.5f, 0});
    bundle.gather(s.broadphase, {-1, -1, -1}, {1, 1, 1});
    EXPECT_FALSE(bundle.boxesOnly());
}

TEST(RayBundle, LeavesToTheWorldWhatItCannotAnswer) {
    Scene s;
    s.add(new btBoxShape({1, 1, 1}), {0, -1, 0});
    eng::RayBundle bundle;
    Recorder r({0, 1, 0}, {0, -1, 0});
    EXPECT_FALSE(bundle.cast({0, 1, 0}, {0, -1, 0}, r)) << "nothing gathered yet";
    bundle.gather(s.broadphase, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f});
    EXPECT_EQ(bundle.leafCount(), 1u);
    EXPECT_FALSE(bundle.cast({0, 1, 0}, {0, -3, 0}, r)) << "the ray leaves the gathered box";
    EXPECT_FALSE(bundle.cast({0, 1, 0}, {0, 1, 0}, r)) << "no direction";
    EXPECT_FALSE(bundle.cast({0, 1, 0}, {1e-36f, -1, 0}, r)) << "a component too small to invert";
    EXPECT_TRUE(r.asked.empty());
    bundle.gather(s.broadphase, {0, std::nanf(""), 0}, {1, 1, 1});
    EXPECT_FALSE(bundle.cast({0, 1, 0}, {0, -1, 0}, r)) << "a box with a NaN gathers nothing";
}

} // namespace
