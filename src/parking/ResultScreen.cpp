#include "parking/ResultScreen.h"

#include <cmath>
#include <cstdio>

#include "parking/ParkingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "profile/LevelLoader.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

using namespace eng;

namespace parking {

void Success::reflect(TypeBuilder<Success>& b) {
    ENG_FIELD(b, LoadingTXT);
    ENG_FIELD(b, manager).runtime();
    ENG_FIELD(b, garageName);
    ENG_FIELD(b, place);
    ENG_FIELD(b, mapName);
    ENG_OP(b, Continue);
    ENG_OP(b, Retry);
    ENG_OP(b, Exit);
    ENG_OP(b, ActiveHelper);
}

void Success::start() {
    startSequence(findManager());
}

Sequence Success::findManager() {
    // The lookup waits until the first frame is over; until then manager may be empty and
    // ActiveHelper does nothing.
    co_await EndOfFrame();
    if (GameObject* m = world().findWithTag("Manager"))
        manager = m->getComponent<ParkingManager>();
}

void Success::loading() {
    profile::UiFields::setText(LoadingTXT.get(), "Loading...");
}

void Success::Continue() {
    loading();
    const profile::IntKey levelKey = profile::keys::LevelID(place);
    const auto* loader = world().findObjectOfType<profile::LevelLoader>();
    const int count = loader ? int(loader->Levels.size()) : 0;
    // After the place's last level the map says all is done; replaying the
    // last level would count a level that does not exist.
    if (!mapName.empty() && count > 0 && static_cast<long long>(profile::read(levelKey)) + 1 >= count) {
        world().loadScene(mapName);
        return;
    }
    profile::addTo(levelKey, 1);
    world().loadScene(world().activeSceneName());
}

void Success::Retry() {
    loading();
    // "LevelID" is left alone, so the same level comes back.
    world().loadScene(world().activeSceneName());
}

void Success::Exit() {
    loading();
    world().loadScene(garageName);
}

void Success::ActiveHelper() {
    if (manager && manager->Helper)
        manager->Helper->setActive(!manager->Helper->activeSelf());
}

void TimeDown::reflect(TypeBuilder<TimeDown>& b) {
    ENG_FIELD(b, _text).required();
    ENG_FIELD(b, seconds).nonNegative();
    ENG_FIELD(b, minutes).nonNegative();
}

void TimeDown::update() {
    if (reported_)
        return;
    if (seconds > 0) {
        seconds -= Time::deltaTime();
        profile::UiFields::setText(_text.get(),
                                   formatFloat(minutes) + ":" + formatFloat(std::floor(seconds)));
    } else {
        // Borrows a minute when the seconds are used up: 1 minute and 0 seconds becomes 0 and 59.
        seconds = 59;
        if (minutes >= 1) {
            minutes -= 1;
        } else {
            seconds = 0;
            minutes = 0;
            profile::UiFields::setText(_text.get(), "0:00");
        }
    }
    if (minutes <= 0 && seconds <= 0) {
        // Set before the call, so later updates return early and the failure is reported once,
        // even without a manager on this object.
        reported_ = true;
        // The last step can take the seconds just below zero; the label ends on zero.
        profile::UiFields::setText(_text.get(), "0:00");
        if (auto* m = getComponent<ParkingManager>())
            m->TimeFailed();
    }
}

// For 125.5 seconds, m is 2, s is 5 and f is 12550 modulo 100, or 50, which gives "02 : 05 : 50".
// The buffer has room for three full-width ints and the separators.
std::string stopwatchText(float elapsed) {
    int m = int(std::floor(elapsed / 60.0f));
    int s = int(std::floor(std::fmod(elapsed, 60.0f)));
    int f = int(std::floor(std::fmod(elapsed * 100.0f, 100.0f)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d : %02d : %02d", m, s, f);
    return buf;
}

void Timer::reflect(TypeBuilder<Timer>& b) {
    ENG_FIELD(b, timerLabel).required();
    ENG_FIELD(b, timecount).runtime();
    ENG_FIELD(b, time);
    ENG_FIELD(b, starttime).runtime();
    ENG_FIELD(b, fraction).runtime();
    ENG_FIELD(b, minutes).runtime();
    ENG_FIELD(b, seconds).runtime();
}

void Timer::start() {
    // Kept as the zero point, so time that passed before this component started is not counted.
    starttime = Time::time();
}

void Timer::update() {
    // Everything is worked out again from the total on each update, so rounding errors do not add
    // up.
    timecount = Time::time() - starttime;
    minutes = int(std::floor(timecount / 60.0f));
    seconds = int(std::floor(std::fmod(timecount, 60.0f)));
    fraction = int(std::floor(std::fmod(timecount * 100.0f, 100.0f)));
    profile::UiFields::setText(timerLabel.get(), stopwatchText(timecount));
}

} // namespace parking
