#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace eng {
class AudioSource;
class MeshRenderer;
} // namespace eng
namespace profile {
class WriteSet;
}

namespace parking {

// Runs one parking level: decides when the car is parked, holds it there with
// a 3-2-1-0 countdown, awards the result and runs the optional time limit.
class ParkingManager : public eng::Component {
  public:
    bool t1 = false;
    bool t2 = false;
    bool t3 = false;
    bool t0 = false;
    bool tFront = false;
    bool tBack = false;
    eng::Ref<eng::GameObject> FinishMenu;
    eng::Ref<eng::GameObject> TimerCountMen;
    eng::Ref<eng::GameObject> Controller;
    eng::Ref<eng::GameObject> FailedMenu;
    int CollisionScore0 = 3;
    int CollisionScore1 = 2;
    int CollisionScore2 = 1;
    int CollisionScore3 = 0;
    bool isFinish = false;
    bool FinisheD = false;
    bool Score = false;
    bool canLoadinnn = true;
    float endTime = 0;
    eng::Ref<eng::GameObject> CountDownText;
    eng::Ref<eng::GameObject> CollistionCountText;
    eng::Ref<eng::GameObject> FinishScoreText;
    int CollisionCount = 0;
    eng::Ref<eng::MeshRenderer> ParkRenderer;
    eng::Ref<eng::GameObject> Helper;
    eng::Ref<eng::AudioSource> AlarmSound;
    eng::Ref<eng::GameObject> star1;
    eng::Ref<eng::GameObject> star2;
    eng::Ref<eng::GameObject> star3;
    std::string clipSucces;
    std::string clipLost;
    eng::Ref<eng::AudioSource> As;
    bool timeLimit = false;
    // Whose progress a finish moves: "" for the day lot, else the place's name.
    std::string place;
    eng::Ref<eng::GameObject> TimeDownMenu;
    eng::Ref<eng::GameObject> bestTime;
    eng::Ref<eng::GameObject> currentTime;
    eng::Ref<eng::GameObject> _text;
    float seconds = 59.0f;
    float minutes = 0;
    // The failure panel's line that says what failed the level.
    eng::Ref<eng::GameObject> FailedReasonText;

    // How long the car must stand parked before the level is won.
    static constexpr float kHoldSeconds = 4.0f;

    // Ends the level as failed by time.
    void TimeFailed();
    // One step of the time-limit clock.
    void TimeDown();
    std::string ReadBestTime();
    std::string ReadCurrentTIme();

    // Ends the attempt as failed after the fourth counted collision; the
    // caller destroys this controller afterwards.
    void failByCollisions();

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<ParkingManager>& b);

  private:
    eng::Sequence levelStart();
    eng::Sequence finishCheck();
    void award(profile::WriteSet& result, int coins, eng::GameObject* stars, int starCount,
               const std::string& clip);
    void updateBestTime(profile::WriteSet& result, int level);
    int currentLevel() const;
    void endLevelScreens();
    void freezePlayer();
    void setBayColor(float r, float g, float b);
    void playClip(const std::string& clip);
};

// "07" for 7, "12" for 12: a clock field with a leading zero below ten.
std::string twoDigits(float value);

} // namespace parking
