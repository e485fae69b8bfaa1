// The wheel store moves records when wheels come and go: every handle must
// still reach its own wheel, and a body's wheels must still be solved together
// however their adds were interleaved with other bodies'.
#include <gtest/gtest.h>

#include <array>

#include "CarRig.h"

namespace eng::test {
namespace {

// The reference car, its four wheels added one at a time in turn with another car's.
std::array<Car, 2> makeInterleavedCars(PhysicsWorld& w, float x0, float x1) {
    std::array<Car, 2> cars = {makeCar(w, {{x0, kRideHeight, 0}, {}}),
                               makeCar(w, {{x1, kRideHeight, 0}, {}})};
    std::array<WheelSettings, 8> settings;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i) {
            settings[size_t(c * 4 + i)] = w.wheel(cars[size_t(c)].wheels[size_t(i)])->settings;
            w.removeWheel(cars[size_t(c)].wheels[size_t(i)]);
        }
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 2; ++c)
            cars[size_t(c)].wheels[size_t(i)] = w.addWheel(cars[size_t(c)].body, settings[size_t(c * 4 + i)]);
    return cars;
}

TEST(WheelStore, InterleavedCarsSettleAndDriveLikeACarBuiltAlone) {
    PhysicsWorld alone;
    addFloor(alone);
    Car reference = makeCar(alone, {{0, kRideHeight, 0}, {}});
    PhysicsWorld shared;
    addFloor(shared);
    std::array<Car, 2> cars = makeInterleavedCars(shared, 0, 10);
    for (PhysicsWorld* w : {&alone, &shared})
        run(*w, 50);
    reference.setMotor(alone, 0, 300);
    for (const Car& c : cars)
        c.setMotor(shared, 0, 300);
    for (PhysicsWorld* w : {&alone, &shared})
        run(*w, 100);
    // Split into runs of its wheels, a car would carry each wheel's share of the
    // weight twice over and ride about 10 cm high. (Another body in the world
    // moves Bullet's rounding by a few ulps, hence no exact match.)
    for (const Car& c : cars) {
        EXPECT_NEAR(c.position(shared).y, reference.position(alone).y, 1e-3f);
        EXPECT_NEAR(c.forwardSpeed(shared), reference.forwardSpeed(alone), 1e-3f);
    }
}

TEST(WheelStore, HandlesFollowTheirWheelsAcrossAddsAndRemoves) {
    PhysicsWorld w;
    std::array<Car, 2> cars = makeInterleavedCars(w, 0, 10);
    // Tell the wheels apart by a setting of their own.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            w.wheel(cars[size_t(c)].wheels[size_t(i)])->settings.mass = float(10 * c + i + 1);
    auto expectIntact = [&](const char* after) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4; ++i) {
                WheelId id = cars[size_t(c)].wheels[size_t(i)];
                if (id.isNull())
                    continue;
                ASSERT_NE(w.wheel(id), nullptr) << after << ": car " << c << ", wheel " << i;
                EXPECT_EQ(w.wheel(id)->settings.mass, float(10 * c + i + 1))
                    << after << ": car " << c << ", wheel " << i;
                EXPECT_EQ(w.wheelBody(id), cars[size_t(c)].body);
            }
    };
    expectIntact("interleaved adds");
    WheelId gone = cars[0].wheels[1];
    w.removeWheel(gone);
    cars[0].wheels[1] = kNoPhysicsId;
    expectIntact("a remove");
    EXPECT_EQ(w.wheel(gone), nullptr);
    // The freed slot goes to the next wheel; the old handle stays stale.
    WheelId extra = w.addWheel(cars[0].body, WheelSettings{});
    EXPECT_EQ(extra.index(), gone.index());
    EXPECT_EQ(w.wheel(gone), nullptr);
    w.wheel(extra)->settings.mass = 99;
    expectIntact("an add into a freed slot");
    w.destroyBody(cars[0].body);
    EXPECT_EQ(w.wheel(extra), nullptr);
    for (WheelId& id : cars[0].wheels)
        id = kNoPhysicsId;
    expectIntact("the other car going");
    run(w, 5); // the walk over the store after all that
    EXPECT_NE(w.wheel(cars[1].wheels[0]), nullptr);
}

} // namespace
} // namespace eng::test
