// The spawn point puts a lost car back; a car lost again straight after
// every try is given up on with one message instead of one line a step.
#include <cmath>
#include <functional>
#include <limits>

#include "parking/SpawnRecovery.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "profile/ProfileFixture.h"

using namespace eng;

namespace {

// Throws the player's car out of the level on the frames it is told to,
// after the physics step, as a body that physics turned to no number is.
struct CarThrower : Component {
    std::function<bool(int frame)> when;
    Vec3 to;
    int frame = 0;
    void update() override {
        if (GameObject* car = world().findWithTag("Player"); car && when && when(frame))
            car->transform()->setPosition(to);
        ++frame;
    }
};

struct SpawnRecoveryTest : profile_test::ProfileTest {
    void SetUp() override {
        ProfileTest::SetUp();
        if (!Registry::instance().find("CarThrower"))
            Registry::instance().add<CarThrower>("CarThrower");
    }
};

TEST_F(SpawnRecoveryTest, ACarLostAgainAfterEveryTryIsGivenUpOnWithOneMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float spawnY;
        std::function<bool(int)> throwWhen;
        Vec3 throwTo;
        int recoveries;
        bool givenUp;
    } cases[] = {
        {"no number after every frame", 1, [](int) { return true; }, Vec3(nan, nan, nan), 3, true},
        {"a spawn point under the fall height", -30, [](int f) { return f == 10; }, Vec3(0, -25, 0), 3, true},
        // Off the edge every four seconds: each time is a new fall, not a loop.
        {"a fall now and then", 1, [](int f) { return f % 240 == 239; }, Vec3(0, -25, 0), 11, false},
        {"no number now and then", 1, [](int f) { return f % 120 == 119; }, Vec3(0, nan, 0), 22, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene(R"({"objects": [
          {"name": "Car", "tag": "Player", "position": [0, 1, 0],
           "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]},
          {"name": "Spawn", "position": [0, )" +
              std::to_string(c.spawnY) + R"(, 0], "components": [{"type": "SpawnRecovery"}]},
          {"name": "Thrower", "components": [{"type": "CarThrower"}]}]})");
        auto* thrower = comp<CarThrower>("Thrower");
        thrower->when = c.throwWhen;
        thrower->to = c.throwTo;
        const size_t mark = Log::lineCount();
        tw.frames(int(45 / tw.dt));
        auto* spawn = comp<parking::SpawnRecovery>("Spawn");
        EXPECT_EQ(spawn->recoveries, c.recoveries);
        size_t gaveUp = 0, lines = 0;
        for (const std::string& l : Log::linesSince(mark)) {
            gaveUp += l.find("stops trying") != std::string::npos;
            lines += l.find("'Car'") != std::string::npos;
        }
        EXPECT_EQ(gaveUp, c.givenUp ? 1u : 0u);
        EXPECT_EQ(lines, size_t(c.recoveries) + gaveUp) << "one line per try and one to give up";
    }
}

} // namespace
