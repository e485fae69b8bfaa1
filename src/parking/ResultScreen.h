#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace parking {

class ParkingManager;

// The buttons of the success and failure panels.
class Success : public eng::Component {
  public:
    eng::Ref<eng::GameObject> LoadingTXT;
    eng::Ref<ParkingManager> manager;
    std::string garageName = "Garage";
    // The place whose levels this scene plays ("" for the day lot) and its map.
    std::string place;
    std::string mapName;

    // Next level: "LevelID" + 1, then this scene again; after the last
    // level, the place's map.
    void Continue();
    void Retry();
    void Exit();
    void ActiveHelper();
    void start() override;
    static void reflect(eng::TypeBuilder<Success>& b);

  private:
    eng::Sequence findManager();
    void loading();
};

// A stand-alone countdown label without leading zeros; at zero it fails the
// level through the controller on the same object, once.
class TimeDown : public eng::Component {
  public:
    eng::Ref<eng::GameObject> _text;
    float seconds = 59.0f;
    float minutes = 0;

    void update() override;
    static void reflect(eng::TypeBuilder<TimeDown>& b);

  private:
    bool reported_ = false;
};

// A stopwatch label: time since the scene started, "MM : SS : hh".
class Timer : public eng::Component {
  public:
    eng::Ref<eng::GameObject> timerLabel;
    float timecount = 0;
    float time = 0;
    float starttime = 0;
    int fraction = 0;
    int minutes = 0;
    int seconds = 0;

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<Timer>& b);
};

// "01 : 15 : 23" for 75.237 seconds.
std::string stopwatchText(float elapsed);

} // namespace parking
