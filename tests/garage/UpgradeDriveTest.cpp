// The top engine and brake levels bought in the garage change how the car
// drives in a level: 0-60 mph and 60-0 from the drive model in simulated time.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/store/SaveStore.h"
#include "vehicle/CarFixture.h"

namespace {

// Both start at -1, which means not measured.
struct Figures {
    float zeroToSixty = -1; // seconds
    float sixtyToZero = -1; // metres
};

// Runs one car on its own store, so the two sets of levels cannot mix. The store is a local
// variable registered as the current one, so it must be unregistered on both ways out. The inner
// block ends the car world while the store is still registered.
Figures drive(int engineLevel, int brakeLevel) {
    eng::SaveStore store;
    eng::SaveStore::setCurrent(&store);
    store.setInt("Engine1", engineLevel);
    store.setInt("Brake1", brakeLevel);
    Figures f;
    {
        cartest::CarWorld w;
        if (!w.spawn("Car_Saloon")) {
            eng::SaveStore::setCurrent(nullptr);
            return f;
        }
        w.hold(1, 0, false);
        float t0 = w.time();
        // Gives up after 30 simulated seconds and leaves the time at -1.
        while (w.time() - t0 < 30) {
            w.frame();
            if (w.forwardSpeed() >= cartest::kMph60) {
                f.zeroToSixty = w.time() - t0;
                break;
            }
        }
        // Braking is measured from where the car reached the speed, as a straight line to where it
        // stops.
        eng::Vec3 p0 = w.position();
        w.hold(-1, 0, false);
        float guard = w.time() + 20;
        while (w.forwardSpeed() > 0.05f && w.time() < guard)
            w.frame();
        f.sixtyToZero = (w.position() - p0).magnitude();
    }
    eng::SaveStore::setCurrent(nullptr);
    return f;
}

TEST(UpgradeDrive, TopEngineAndBrakeLevelsAccelerateHarderAndStopShorter) {
    Figures stock = drive(0, 0);
    Figures tuned = drive(3, 3);
    std::printf("Car_Saloon stock: 0-60 mph %.2f s, 60-0 %.1f m\n", stock.zeroToSixty, stock.sixtyToZero);
    std::printf("Car_Saloon engine 3, brakes 3: 0-60 mph %.2f s, 60-0 %.1f m\n", tuned.zeroToSixty,
                tuned.sixtyToZero);
    // These must come first: a time of -1 would pass the less-than check below. The factor 0.95
    // asks for a gain of more than 5 percent.
    ASSERT_GT(stock.zeroToSixty, 0);
    ASSERT_GT(tuned.zeroToSixty, 0);
    EXPECT_LT(tuned.zeroToSixty, stock.zeroToSixty * 0.95f);
    EXPECT_LT(tuned.sixtyToZero, stock.sixtyToZero * 0.95f);
}

} // namespace
