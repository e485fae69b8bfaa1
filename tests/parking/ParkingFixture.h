/*
 * Builds a complete level as JSON text and drives it without physics or a real car. A test calls
 * level() first, which loads the scene, finds the controller and steps one frame; it then sets the
 * bay sensors with park(), lets time pass with run() and reads the result through text() and
 * active(). The object names in the scene text are the ones the manager's fields refer to, so the
 * two must change together.
 */
#pragma once
// A level controller with its panels and labels, on an in-memory profile.
#include "profile/ProfileFixture.h"

#include <string>

#include "parking/ParkingManager.h"
#include "platform/core/GameObject.h"
#include "profile/UiFields.h"

namespace parking_test {

inline std::string label(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Text"}]})";
}
inline std::string panel(const std::string& name) {
    return R"({"name": ")" + name + R"(", "active": false})";
}

// Objects of a level controller; `managerFields` adds fields to ParkingManager.
inline std::string levelScene(const std::string& managerFields = "", const std::string& extraObjects = "") {
    // Both arguments are pasted in unchanged, so they bring their own commas: `extraObjects` sits
    // before the Manager object and must end with one, `managerFields` follows the last field and
    // must begin with one. Empty strings fit as well.
    return R"({"objects": [)" + panel("Finish") + "," + panel("Failed") + "," + panel("Hold") + "," +
           panel("Clock") + "," + R"({"name": "Controls"},)" + panel("Star1") + "," + panel("Star2") + "," +
           panel("Star3") + "," + label("Count") + "," + label("Collisions") + "," + label("Award") + "," +
           label("Best") + "," + label("Current") + "," + label("ClockText") + "," +
           R"({"name": "Player", "tag": "Player", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]},)" +
           extraObjects +
           R"({"name": "Manager", "tag": "Manager", "components": [{"type": "ParkingManager", "fields": {
              "FinishMenu": "Finish", "FailedMenu": "Failed", "TimerCountMen": "Hold", "TimeDownMenu": "Clock",
              "Controller": "Controls", "star1": "Star1", "star2": "Star2", "star3": "Star3",
              "CountDownText": "Count", "CollistionCountText": "Collisions", "FinishScoreText": "Award",
              "bestTime": "Best", "currentTime": "Current", "_text": "ClockText",
              "clipSucces": "audio/success.wav", "clipLost": "audio/failure.wav")" +
           managerFields + "}}]}]}";
}

class LevelTest : public profile_test::ProfileTest {
  protected:
    // Set by level() and valid for the scene it loaded; null before the first call.
    parking::ParkingManager* manager = nullptr;

    void level(const std::string& managerFields = "", const std::string& extra = "") {
        scene(levelScene(managerFields, extra), "Level");
        manager = comp<parking::ParkingManager>("Manager");
        tw.frames(1);
    }
    // Writes the six sensor flags directly. A test that wants one sensor missing clears it after
    // this call.
    void park(bool on) {
        manager->t0 = manager->t1 = manager->t2 = manager->t3 = on;
        manager->tFront = manager->tBack = on;
    }
    // Rounds to the nearest whole frame. With a dt of 0.02, 0.9 s gives int(45.5) = 45 frames;
    // without the half, a quotient of 44.999 would lose one.
    void run(float seconds) { tw.frames(int(seconds / tw.dt + 0.5f)); }
    std::string text(const std::string& path) { return profile::UiFields::text(obj(path)); }
    bool active(const std::string& path) { return obj(path)->activeSelf(); }
};

} // namespace parking_test
