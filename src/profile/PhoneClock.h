#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace profile {

// The device's local time, replaceable in tests.
struct LocalClock {
    static std::tm now();
    static void setSource(std::function<std::tm()> fn);

    // The device culture's patterns (en-US on desktop).
    static std::string shortDate(const std::tm& t);         // "d": 12/23/2026
    static std::string shortTime(const std::tm& t);         // "t": 2:05 PM
    static std::string fullDateShortTime(const std::tm& t); // "f": Wednesday, December 23, 2026 2:05 PM
    static std::string generalDateTime(const std::tm& t);   // "G": 12/23/2026 2:05:09 PM
    // "9 : 5": hour and minute without leading zeros.
    static std::string phoneTime(const std::tm& t);
};

// The phone screen's hour and date labels.
class PhoneTime : public eng::Component {
  public:
    eng::Ref<eng::GameObject> timeTXT;
    eng::Ref<eng::GameObject> dateTXT;
    void update() override;
    static void reflect(eng::TypeBuilder<PhoneTime>& b);
};

// A time stamp label with its date and hour texts.
class DateHour : public eng::Component {
  public:
    std::string Date;
    std::string Hour;
    std::string Complete;
    eng::Ref<eng::GameObject> Stamp;
    void update() override;
    static void reflect(eng::TypeBuilder<DateHour>& b);
};

} // namespace profile
