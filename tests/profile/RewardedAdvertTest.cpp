/*
 * Plays whole viewings of a rewarded advert in a small garage scene and checks the stored Money
 * and the offer's cool-down. The cool-down reads a fake clock, counted in minutes and moved by
 * hand, while the advert runs on world frames, so a viewing uses up no cool-down time.
 */
#include "profile/ProfileFixture.h"

#include "platform/ads/AdsSdk.h"
#include "profile/HouseAdvert.h"
#include "profile/RewardedOffer.h"
#include "profile/UiFields.h"

using profile::RewardedOffer;
using profile_test::ProfileTest;

namespace {

const char* kOffer = R"({"objects": [
    {"name": "Advert", "components": [{"type": "HouseAdvert", "fields": {"Panel": "Advert/Panel", "closeAfter": 5}}],
     "children": [{"name": "Panel"}]},
    {"name": "Offer", "components": [{"type": "RewardedOffer", "fields": {"amount": 1500, "coolDownMinutes": 30,
        "Label": "Offer"}}, {"type": "Text"}]}
]})";

struct RewardedAdvertTest : ProfileTest {
    long long now = 1000000;
    void SetUp() override {
        ProfileTest::SetUp();
        RewardedOffer::setClockForTesting([this] { return now; });
        scene(kOffer, "Garage");
        tw.frames(1);
    }
    void TearDown() override {
        // The clock callback captures this fixture, so it is taken out before the fixture goes and
        // cannot read a dead object.
        RewardedOffer::setClockForTesting({});
        ProfileTest::TearDown();
    }
    RewardedOffer* offer() { return comp<RewardedOffer>("Offer"); }
    void watchThrough() {
        offer()->Watch();
        // 5.2 seconds of frames carry the advert past its closeAfter of 5 before Close() is
        // called.
        tw.frames(int(5.2f / tw.dt));
        comp<profile::HouseAdvert>("Advert")->Close();
        tw.frames(1);
    }
};

TEST_F(RewardedAdvertTest, PaysOnceThenWaitsItsCoolDownWhichNoClockChangeStretches) {
    store.setInt("Money", 200);
    watchThrough();
    EXPECT_EQ(store.getInt("Money"), 1700);
    EXPECT_EQ(offer()->minutesLeft(), 30);
    watchThrough();
    EXPECT_EQ(store.getInt("Money"), 1700) << "during the cool-down nothing is paid";

    now += 29;
    tw.frames(1);
    EXPECT_EQ(profile::UiFields::text(obj("Offer")), "NEXT ADVERT IN 1 MIN");
    now += 1;
    watchThrough();
    EXPECT_EQ(store.getInt("Money"), 3200);

    // A clock set far back must not lock the offer for longer than one cool-down.
    now -= 100000;
    EXPECT_EQ(offer()->minutesLeft(), 30);
}

TEST_F(RewardedAdvertTest, AMissingBalanceStartsFromWhatTheGarageShowsAndTheTopSaturates) {
    watchThrough();
    EXPECT_EQ(store.getInt("Money"), 5000 + 1500);
    // This is 647 below the largest 32-bit int, so a plain addition of 1500 would overflow.
    store.setInt("Money", 2147483000);
    now += 30;
    watchThrough();
    EXPECT_EQ(store.getInt("Money"), 2147483647);
}

} // namespace
