#pragma once
#include <string>
#include <vector>

#include "parking/LevelFile.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace eng {
class Camera;
}

namespace parking {

// The level editor over a top view of the lot: the player picks a tool, taps
// to place or pick, drags to move, turns with two fingers (or Q and E), and
// everything lands on a grid. SAVE keeps the level only once the prover has
// found it solvable; the reason for a refusal shows in `Message`.
class LevelEditor : public eng::Component {
  public:
    // "spawn", "bay", "cone", "barrier", "bollard", "parked", "checkpoint"
    std::string tool = "cone";
    float cursorX = 0, cursorZ = 0;
    float grid = 0.5f;
    float rotateStep = 15.0f;
    // Index into the selected tool's list (the spawn and bay are single).
    int selected = -1;
    std::string selectedKind;
    // Which of my levels is being edited; -1 for a new one.
    int editing = -1;
    std::string message;
    eng::Ref<eng::GameObject> Message;
    eng::Ref<eng::Camera> topCamera;
    std::string backScene = "MyLevels";
    std::string playScene = "MyLevel";
    // The cars a level may be played with, as the level's spawner lists them:
    // SAVE proves the level for the one the player drives.
    std::vector<std::string> cars;

    LevelDesc level;

    void SetTool(const std::string& name);
    void SetName(const std::string& name);
    // At the cursor: picks what is under it, or places a new one of the tool.
    void Tap();
    void Place();
    bool Select();
    void Move();
    void Rotate(float degrees);
    void Delete();
    // "none", "limit", "timedown", "timer"
    void SetClock(const std::string& kind);
    // CLOCK: none, time limit, countdown, stopwatch, and round again.
    void NextClock();
    void SetMinutes(int minutes);
    void ChangeMinutes(int delta);
    // "straight", "angled", "parallel": the bay's turn against the lot.
    void SetBayKind(const std::string& kind);
    // TEST: plays the level as it stands, saved or not.
    void Test();
    // Plays my level `myLevel` (0-based).
    void Play(int myLevel);
    void Save();
    void Export();
    // The n-th importable file of the storage folder's Levels/, added to my levels.
    void Import(int n);
    // Opens my level `myLevel` (0-based) for editing; SAVE then overwrites it.
    void Edit(int myLevel);
    void New();
    void Back();

    void start() override;
    void update() override;
    // Redraws the markers of the lot when the level or the selection changed.
    void lateUpdate() override;
    static void reflect(eng::TypeBuilder<LevelEditor>& b);

  private:
    void say(const std::string& text);
    void sayClock();
    // "" when the level can be kept; else why not, for the car the player drives.
    std::string whyUnsolvable(const LevelDesc& l);
    float snap(float v) const;
    eng::Vec3 groundUnder(eng::Vec2 screen) const;
    LevelPoint* pick(const std::string& kind, int index);
    void marker(eng::GameObject* root, const char* mesh, float x, float z, float yaw, eng::Vec3 size,
                eng::Color color, bool chosen);
    eng::Ref<eng::GameObject> markers_;
    std::string drawn_;
    bool pointerHeld_ = false;
    bool dragged_ = false;
    float twist_ = 0;
};

} // namespace parking
