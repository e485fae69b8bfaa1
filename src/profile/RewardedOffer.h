#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace profile {

// A button that offers a rewarded advert for garage money: watched through,
// it adds `amount` to "Money"; then it waits `coolDownMinutes`, kept in the
// profile so a restart does not reset it.
class RewardedOffer : public eng::Component {
  public:
    int amount = 1500;
    int coolDownMinutes = 30;
    // What a profile without "Money" holds, as the garage screens show it.
    int moneyIfMissing = 5000;
    eng::Ref<eng::GameObject> Label;
    eng::Ref<eng::GameObject> OfferButton;

    void start() override;
    void update() override;
    void Watch();
    // Minutes left before the next advert; 0 when one can be watched.
    int minutesLeft() const;
    static void reflect(eng::TypeBuilder<RewardedOffer>& b);

    // Minutes since the epoch; tests move it.
    static long long nowMinutes();
    static void setClockForTesting(std::function<long long()> minutes);

  private:
    void refresh();
    int shownMinutes_ = -1;
};

} // namespace profile
