/*
 * Decides how a parking level ends. Each frame update() checks six bay flags set from outside;
 * while all are true, the finishCheck sequence waits out the hold, and any flag dropping cancels
 * it. A completed hold pays coins and stars by the number of hits and saves the progress as one
 * set. Running out of time or failByCollisions() ends the level as a failure instead. FinisheD
 * marks a win and stops both the bay check and the clock.
 */
#include "parking/ParkingManager.h"

#include <cmath>

#include "parking/ReplayRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/UiFields.h"

using namespace eng;

namespace parking {

namespace {
// Names the sequence so that update() and the failure paths can find and stop the one in progress.
const char* kFinishCheck = "finishCheck";

void show(GameObject* go, bool on) {
    if (go)
        go->setActive(on);
}
// A counter plus an amount, held at the int limit.
int plus(const profile::IntKey& key, int amount) {
    return profile::credit(profile::read(key), amount);
}
} // namespace

int ParkingManager::currentLevel() const {
    return profile::read(profile::keys::LevelID(place));
}

std::string twoDigits(float value) {
    // The zero is added by value, so anything below 10 gets one. Callers floor the seconds first.
    std::string s = formatFloat(value);
    return value < 10 ? "0" + s : s;
}

void ParkingManager::reflect(TypeBuilder<ParkingManager>& b) {
    ENG_FIELD(b, t1).runtime();
    ENG_FIELD(b, t2).runtime();
    ENG_FIELD(b, t3).runtime();
    ENG_FIELD(b, t0).runtime();
    ENG_FIELD(b, tFront).runtime();
    ENG_FIELD(b, tBack).runtime();
    ENG_FIELD(b, FinishMenu).required();
    ENG_FIELD(b, TimerCountMen);
    ENG_FIELD(b, Controller);
    ENG_FIELD(b, FailedMenu).required();
    ENG_FIELD(b, FailedReasonText);
    ENG_FIELD(b, CollisionScore0).nonNegative();
    ENG_FIELD(b, CollisionScore1).nonNegative();
    ENG_FIELD(b, CollisionScore2).nonNegative();
    ENG_FIELD(b, CollisionScore3).nonNegative();
    ENG_FIELD(b, isFinish).runtime();
    ENG_FIELD(b, FinisheD).runtime();
    ENG_FIELD(b, Score).runtime();
    ENG_FIELD(b, canLoadinnn);
    ENG_FIELD(b, endTime).runtime();
    ENG_FIELD(b, CountDownText);
    ENG_FIELD(b, CollistionCountText);
    ENG_FIELD(b, FinishScoreText);
    ENG_FIELD(b, CollisionCount).runtime();
    ENG_FIELD(b, ParkRenderer);
    ENG_FIELD(b, Helper);
    ENG_FIELD(b, AlarmSound);
    ENG_FIELD(b, star1);
    ENG_FIELD(b, star2);
    ENG_FIELD(b, star3);
    ENG_FIELD(b, clipSucces);
    ENG_FIELD(b, clipLost);
    ENG_FIELD(b, As).runtime();
    ENG_FIELD(b, timeLimit);
    ENG_FIELD(b, place);
    ENG_FIELD(b, TimeDownMenu);
    ENG_FIELD(b, bestTime);
    ENG_FIELD(b, currentTime);
    ENG_FIELD(b, _text);
    ENG_FIELD(b, seconds).nonNegative();
    ENG_FIELD(b, minutes).nonNegative();
    // A clock with nothing on it would fail the level in its first frame.
    b.check([](const ParkingManager& m) {
        // Both fields count together: 0 minutes and 30 seconds is accepted, 0 and 0 is not.
        return m.timeLimit && m.minutes * 60.0f + m.seconds <= 0.0f
                   ? "timeLimit is on but minutes and seconds put no time on the clock"
                   : "";
    });
    ENG_OP(b, TimeFailed);
    ENG_OP(b, TimeDown);
    ENG_OP(b, ReadBestTime);
    ENG_OP(b, ReadCurrentTIme);
}

void ParkingManager::start() {
    ReplayRecorder::attach(*this);
    startSequence(levelStart());
}

Sequence ParkingManager::levelStart() {
    show(TimeDownMenu.get(), timeLimit);
    // Without a clock there is no time to tell: the panel's time lines stay hidden.
    show(bestTime.get(), timeLimit);
    show(currentTime.get(), timeLimit);
    endTime = Time::time() + kHoldSeconds;
    profile::UiFields::setText(CountDownText.get(), "3");
    // The audio source is made here, so playClip() stays silent until this has run.
    As = gameObject()->addComponent<AudioSource>();
    As->setSpatialBlend(0);
    As->setPlayOnAwake(false);
    As->setLoop(false);
    // No step follows this wait, but the co_await is what makes the function a coroutine.
    co_await WaitForSeconds(0.03f);
}

void ParkingManager::update() {
    // After a win neither the bay nor the clock is looked at again.
    if (FinisheD)
        return;
    if (t0 && t2 && t3 && t1 && tFront && tBack) {
        // Started only when not already running; a restart every frame would begin the wait anew
        // and the hold would never end.
        if (!isSequenceRunning(kFinishCheck))
            startSequence(kFinishCheck, finishCheck());
        isFinish = true;
        setBayColor(0, 1, 0);
        // This switch affects only the countdown display; the hold itself runs either way.
        if (canLoadinnn) {
            show(TimerCountMen.get(), true);
            show(CountDownText.get(), true);
        }
        // Whole seconds are cut, not rounded, so 2.7 shows as 2, and a late frame shows 0 rather
        // than a negative number.
        float left = std::max(0.0f, std::trunc(endTime - Time::time()));
        profile::UiFields::setText(CountDownText.get(), std::to_string(int(left)));
    } else {
        // Leaving the bay throws away the time held so far, so the hold must be done in one go.
        stopSequence(kFinishCheck);
        isFinish = false;
        show(TimerCountMen.get(), false);
        // Pushed ahead every frame outside the bay, so the countdown starts from the full hold on
        // entry.
        endTime = Time::time() + kHoldSeconds;
        profile::UiFields::setText(CountDownText.get(), "3");
        setBayColor(1, 1, 1);
    }
    // The clock goes on running during the hold, so time can still run out with the car in the
    // bay.
    if (timeLimit)
        TimeDown();
}

Sequence ParkingManager::finishCheck() {
    co_await WaitForSeconds(kHoldSeconds);
    // Score keeps the reward from being paid twice.
    if (!isFinish || Score)
        co_return;
    // Set before anything is paid, so a clock that runs out later finds the level already won.
    FinisheD = true;
    Score = true;
    // Every key of the finish lands on disk together.
    profile::WriteSet result;
    // Hits map to stars: 0 gives 3, 1 gives 2, 2 gives 1. Three hits give no star and the losing
    // sound, yet the level still counts as passed below.
    switch (CollisionCount) {
    case 0:
        award(result, CollisionScore0, star3.get(), 3, clipSucces);
        break;
    case 1:
        award(result, CollisionScore1, star2.get(), 2, clipSucces);
        break;
    case 2:
        award(result, CollisionScore2, star1.get(), 1, clipSucces);
        break;
    case 3:
        award(result, CollisionScore3, nullptr, 0, clipLost);
        break;
    default:
        break;
    }
    namespace keys = profile::keys;
    result.set(keys::TotalPassed(), plus(keys::TotalPassed(), 1));
    long long id = currentLevel();
    // Only the newest open level unlocks the next: with LevelNum at 5, finishing level 4 makes it
    // 6, while finishing level 2 again changes nothing.
    if (id + 1 == profile::read(keys::LevelNum(place))) {
        result.set(keys::LevelNum(place), plus(keys::LevelNum(place), 1));
        result.set(keys::PassedLevels(place), plus(keys::PassedLevels(place), 1));
    }
    // Must come before ReadBestTime(), which reads the profile and would otherwise show the old
    // best.
    result.apply();
    // The same range as the switch, so the time lines are filled only when award() ran.
    if (CollisionCount >= 0 && CollisionCount <= 3) {
        profile::UiFields::setText(bestTime.get(), ReadBestTime());
        profile::UiFields::setText(currentTime.get(), ReadCurrentTIme());
    }
    show(FinishMenu.get(), true);
    endLevelScreens();
}

void ParkingManager::award(profile::WriteSet& result, int coins, GameObject* stars, int starCount,
                           const std::string& clip) {
    namespace keys = profile::keys;
    // A negative reward is raised to 0, so finishing never takes coins away.
    coins = std::max(coins, 0);
    result.set(keys::Coins(), plus(keys::Coins(), coins));
    profile::UiFields::setText(FinishScoreText.get(), "Awarded Coins : " + std::to_string(coins));
    show(stars, true);
    // Without stars the key is left alone, so a three-hit finish keeps the stars stored earlier.
    if (starCount > 0)
        result.set(keys::Star(place, currentLevel()), starCount);
    playClip(clip);
    // Adds to the same set, so the time is saved together with the coins and stars.
    updateBestTime(result, currentLevel());
    result.set(keys::LevelXP(), plus(keys::LevelXP(), coins));
    freezePlayer();
}

// The clock counts down, so these are times left and more is better. With 1:10 stored, 1:25
// replaces the seconds, 2:05 replaces both, and 0:50 changes nothing.
void ParkingManager::updateBestTime(profile::WriteSet& result, int level) {
    profile::FloatKey minKey = profile::keys::Minutes(place, level),
                      secKey = profile::keys::Seconds(place, level);
    float storedMin = profile::read(minKey);
    float storedSec = profile::read(secKey);
    if (storedMin == minutes && storedSec != seconds && storedSec < seconds)
        result.set(secKey, seconds);
    if (storedMin < minutes) {
        result.set(minKey, minutes);
        result.set(secKey, seconds);
    }
}

void ParkingManager::TimeDown() {
    if (seconds > 0) {
        seconds -= Time::deltaTime();
        profile::UiFields::setText(_text.get(), twoDigits(minutes) + ":" + twoDigits(std::floor(seconds)));
    } else {
        // Borrows a minute once the seconds are used up: 2 minutes and -0.01 seconds become 1:59.
        // With no whole minute left, both are set to zero.
        seconds = 59;
        if (minutes >= 1) {
            minutes -= 1;
        } else {
            seconds = 0;
            minutes = 0;
            profile::UiFields::setText(_text.get(), "0:00");
        }
    }
    // Tested after the subtraction, so the level fails in the same frame the last second runs out.
    if (minutes <= 0 && seconds <= 0)
        TimeFailed();
}

void ParkingManager::TimeFailed() {
    // A level already won stays won, whatever clock runs out afterwards.
    if (FinisheD)
        return;
    playClip(clipLost);
    show(FailedMenu.get(), true);
    profile::UiFields::setText(FailedReasonText.get(), "The clock ran out before the car was parked.");
    profile::write(profile::keys::TotalFailed(), plus(profile::keys::TotalFailed(), 1));
    endLevelScreens();
    // Without this, update() would come back here every frame and count another failure.
    setEnabled(false);
    // Drops a hold already begun, so it cannot still win the level after the failure.
    stopSequence(kFinishCheck);
    profile::UiFields::setText(_text.get(), "00:00");
    freezePlayer();
}

// Does not look at CollisionCount itself; the caller decides when the fourth hit has happened.
void ParkingManager::failByCollisions() {
    stopSequence(kFinishCheck);
    show(FailedMenu.get(), true);
    profile::UiFields::setText(FailedReasonText.get(), "Four hits: the fourth one failed the level.");
    show(Controller.get(), false);
    freezePlayer();
    profile::write(profile::keys::TotalFailed(), plus(profile::keys::TotalFailed(), 1));
}

std::string ParkingManager::ReadBestTime() {
    float m = profile::read(profile::keys::Minutes(place, currentLevel()));
    float s = profile::read(profile::keys::Seconds(place, currentLevel()));
    // Seconds are floored, so 25.7 is shown as 25.
    return "Best Time : " + twoDigits(m) + ":" + twoDigits(std::floor(s));
}

// Gives the time left on the clock, not the time used.
std::string ParkingManager::ReadCurrentTIme() {
    return "CurrentTime : " + twoDigits(minutes) + ":" + twoDigits(std::floor(seconds));
}

void ParkingManager::endLevelScreens() {
    show(TimerCountMen.get(), false);
    show(CountDownText.get(), false);
    show(Controller.get(), false);
}

void ParkingManager::freezePlayer() {
    if (GameObject* player = world().findWithTag("Player"))
        if (auto* rb = player->getComponent<Rigidbody>())
            rb->setKinematic(true);
}

void ParkingManager::setBayColor(float r, float g, float b) {
    // The renderer is optional, and a level without one simply shows no bay colour.
    if (!ParkRenderer)
        return;
    if (MaterialPtr m = ParkRenderer->material())
        m->setColor("_Color", Color{r, g, b, 1});
}

void ParkingManager::playClip(const std::string& clip) {
    // An empty clip name means no sound for that outcome.
    if (!As || clip.empty())
        return;
    As->setClip(clip);
    As->play();
}

} // namespace parking
