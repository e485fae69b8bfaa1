/*
 * Offers a rewarded advert, pays for it and keeps the waiting time between two of them. The
 * profile holds the minute at which the next advert is allowed; minutesLeft turns that into a
 * countdown, and refresh turns the countdown into the label and button state. Watch starts an
 * advert, and its callback stores the payment and the next allowed minute before refreshing the
 * screen.
 */
#include "profile/RewardedOffer.h"

#include <algorithm>
#include <ctime>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Registry.h"
#include "platform/log/Log.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/UiFields.h"

namespace profile {

namespace {
// An empty function means the real clock is used. It is returned by reference so that
// setClockForTesting can replace it.
std::function<long long()>& testClock() {
    static std::function<long long()> clock;
    return clock;
}
} // namespace

void RewardedOffer::reflect(eng::TypeBuilder<RewardedOffer>& b) {
    ENG_FIELD(b, amount).nonNegative();
    ENG_FIELD(b, coolDownMinutes).nonNegative();
    ENG_FIELD(b, moneyIfMissing);
    ENG_FIELD(b, Label);
    ENG_FIELD(b, OfferButton);
    ENG_OP(b, Watch);
}

long long RewardedOffer::nowMinutes() {
    if (testClock())
        return testClock()();
    return static_cast<long long>(std::time(nullptr)) / 60;
}

void RewardedOffer::setClockForTesting(std::function<long long()> minutes) {
    testClock() = std::move(minutes);
}

int RewardedOffer::minutesLeft() const {
    const long long next = read(keys::RewardedAdvertNext());
    const long long left = next - nowMinutes();
    // A stored time far ahead (a clock set back, an edited profile) never
    // waits longer than one cool-down.
    return int(std::clamp<long long>(left, 0, std::max(coolDownMinutes, 0)));
}

void RewardedOffer::start() {
    refresh();
}

void RewardedOffer::update() {
    // Runs every frame, but rebuilds the text when the minute count changes rather than each time.
    if (minutesLeft() != shownMinutes_)
        refresh();
}

void RewardedOffer::refresh() {
    shownMinutes_ = minutesLeft();
    const bool ready = shownMinutes_ == 0 && eng::AdsSdk::current().rewardedReady();
    std::string text;
    if (ready)
        text = "WATCH AN ADVERT: +" + std::to_string(std::max(amount, 0)) + " $";
    else if (shownMinutes_ > 0)
        text = "NEXT ADVERT IN " + std::to_string(shownMinutes_) + " MIN";
    else
        text = "NO ADVERT RIGHT NOW";
    UiFields::setText(Label.get(), text);
    UiFields::set(OfferButton.get(), "Button", "interactable", ready);
}

void RewardedOffer::Watch() {
    if (minutesLeft() > 0) {
        LOG_INFO("rewarded advert: %d min before the next one", minutesLeft());
        return;
    }
    // The callback may run after this component is gone, so it holds a Ref to check and its own
    // copies of the amounts; the payment does not depend on the component still existing.
    eng::Ref<RewardedOffer> self(this);
    const int pay = amount;
    const int wait = std::max(coolDownMinutes, 0);
    const IntKey money = keys::Money().orMissing(moneyIfMissing);
    eng::AdsSdk::current().showRewarded([self, pay, wait, money](bool rewarded) {
        if (!rewarded)
            return;
        // The payment and the cool-down land together, so a kill cannot pay twice.
        const long long next = nowMinutes() + wait;
        WriteSet paid;
        // The balance is read when the reward arrives, so money earned or spent during the advert
        // is kept.
        paid.set(money, credit(read(money), std::max(pay, 0)));
        // The sum is capped before the cast, so it fits the int that the profile stores.
        paid.set(keys::RewardedAdvertNext(), int(std::min<long long>(next, 0x7fffffff)));
        paid.apply();
        LOG_INFO("rewarded advert watched: +%d Money", pay);
        if (RewardedOffer* offer = self.get())
            offer->refresh();
    });
}

} // namespace profile
