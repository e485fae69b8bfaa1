/*
 * Formats a broken-down local time into the texts of the phone labels, anew on each update. Both
 * components take a single reading from LocalClock::now and hand it to the formatters, so the
 * texts of one frame agree. Day names, month names and patterns are fixed in the code.
 */
#include "profile/PhoneClock.h"

#include <cstdio>

#include "platform/core/Registry.h"
#include "profile/UiFields.h"

namespace profile {

void PhoneTime::reflect(eng::TypeBuilder<PhoneTime>& b) {
    ENG_FIELD(b, timeTXT);
    ENG_FIELD(b, dateTXT);
}

void DateHour::reflect(eng::TypeBuilder<DateHour>& b) {
    ENG_FIELD(b, Date);
    ENG_FIELD(b, Hour);
    ENG_FIELD(b, Complete);
    ENG_FIELD(b, Stamp);
}

namespace {
// Built on first use, so a source can be set even during static initialisation. While the function
// is empty, now() reads the system clock.
std::function<std::tm()>& source() {
    static std::function<std::tm()> fn;
    return fn;
}

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Hours 0 and 12 both give remainder 0 and show as 12; 13 shows as 1.
int hour12(const std::tm& t) {
    int h = t.tm_hour % 12;
    return h == 0 ? 12 : h;
}
const char* meridiem(const std::tm& t) {
    return t.tm_hour < 12 ? "AM" : "PM";
}
} // namespace

std::tm LocalClock::now() {
    if (source())
        return source()();
    std::time_t raw = std::time(nullptr);
    std::tm out{};
    localtime_r(&raw, &out);
    return out;
}

void LocalClock::setSource(std::function<std::tm()> fn) {
    source() = std::move(fn);
}

std::string LocalClock::shortDate(const std::tm& t) {
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as month 12 of 2026.
    std::snprintf(buf, sizeof buf, "%d/%d/%d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return buf;
}

std::string LocalClock::shortTime(const std::tm& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d %s", hour12(t), t.tm_min, meridiem(t));
    return buf;
}

std::string LocalClock::fullDateShortTime(const std::tm& t) {
    char buf[96];
    // A replaced source may supply fields out of range; wrapping keeps the table index valid, so
    // weekday -1 becomes 6, Saturday.
    int wd = (t.tm_wday % 7 + 7) % 7, mon = (t.tm_mon % 12 + 12) % 12;
    std::snprintf(buf, sizeof buf, "%s, %s %d, %d %s", kDays[wd], kMonths[mon], t.tm_mday, t.tm_year + 1900,
                  shortTime(t).c_str());
    return buf;
}

std::string LocalClock::generalDateTime(const std::tm& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %d:%02d:%02d %s", shortDate(t).c_str(), hour12(t), t.tm_min, t.tm_sec,
                  meridiem(t));
    return buf;
}

std::string LocalClock::phoneTime(const std::tm& t) {
    return std::to_string(t.tm_hour) + " : " + std::to_string(t.tm_min);
}

void PhoneTime::update() {
    std::tm t = LocalClock::now();
    UiFields::setText(timeTXT.get(), LocalClock::phoneTime(t));
    // Only the copy is zeroed, so the date label reads 12:00:00 AM all day.
    std::tm midnight = t;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    UiFields::setText(dateTXT.get(), LocalClock::generalDateTime(midnight));
}

void DateHour::update() {
    std::tm t = LocalClock::now();
    Complete = LocalClock::fullDateShortTime(t);
    Date = LocalClock::shortDate(t);
    Hour = LocalClock::shortTime(t);
    UiFields::setText(Stamp.get(), Complete);
}

} // namespace profile
