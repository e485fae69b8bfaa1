/*
 * Checks the rules for money and stored keys: charging, crediting, buying an item, handling floats
 * that are not finite, and the exact key texts. The money arithmetic is tested on plain numbers
 * first, then purchase() is tested against the fixture's store, where the balance and the item
 * must be written together or not at all. The key tests pin both the text of a key and the value
 * it reads as when nothing is stored.
 */
#include "profile/ProfileFixture.h"

#include <climits>
#include <cmath>

#include "profile/Profile.h"
#include "profile/Purchase.h"

using profile::Charge;
using profile_test::ProfileTest;

namespace {

TEST(Money, ChargeRefusesOutOfRangeAndTooLittleAndNeverWraps) {
    // The last column is the balance handed back, which equals the old one for every refusal. A
    // price equal to the balance is still paid and leaves 0. A negative balance or price is out of
    // range even when the sum would work out, as with -1 and a price of 0.
    struct Case {
        int balance, price;
        Charge::Result result;
        int after;
    } cases[] = {
        {1000, 300, Charge::Result::Paid, 700},
        {300, 300, Charge::Result::Paid, 0},
        {INT_MAX, INT_MAX, Charge::Result::Paid, 0},
        {299, 300, Charge::Result::TooLittle, 299},
        {0, INT_MAX, Charge::Result::TooLittle, 0},
        // An edited balance below 0 once made every purchase free.
        {INT_MIN, 10, Charge::Result::OutOfRange, INT_MIN},
        {-1, 0, Charge::Result::OutOfRange, -1},
        {1000, -5, Charge::Result::OutOfRange, 1000},
        {1000, INT_MIN, Charge::Result::OutOfRange, 1000},
    };
    for (const Case& c : cases) {
        Charge got = profile::charge(c.balance, c.price);
        EXPECT_EQ(got.result, c.result) << c.balance << " - " << c.price;
        EXPECT_EQ(got.balance, c.after) << c.balance << " - " << c.price;
    }
}

TEST(Money, AwardsSaturateAtTheIntLimitAndNegativeAwardsPayNothing) {
    // The plain sum would pass the limit by 50, so the result stops at INT_MAX.
    EXPECT_EQ(profile::credit(INT_MAX - 50, 100), INT_MAX);
    EXPECT_EQ(profile::credit(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(profile::credit(10, 5), 15);
    EXPECT_EQ(profile::credit(10, -5), 10);
    // Only the sign of the award matters: a negative balance is still credited normally.
    EXPECT_EQ(profile::credit(INT_MIN, 1), INT_MIN + 1);
}

TEST_F(ProfileTest, APurchaseWritesBalanceAndItemOrNothing) {
    // A key pairs its stored name with the value to read when it is missing, 0 here.
    const profile::IntKey money{"Money", 0};
    const profile::IntKey item = profile::keys::CarUnlocked(2);
    store.setInt("Money", 500);

    // The caller passes the balance in and hands over the item's write along with the price, so
    // that a refusal can drop both.
    Charge refused = profile::purchase(money, 500, 800, profile::WriteSet().set(item, 1), "a car");
    EXPECT_EQ(refused.result, Charge::Result::TooLittle);
    EXPECT_EQ(store.getInt("Money"), 500);
    // hasKey is used because reading the number could not tell a missing key from a stored 0.
    EXPECT_FALSE(store.hasKey("2CarUnlocked"));

    Charge paid = profile::purchase(money, 500, 200, profile::WriteSet().set(item, 1), "a car");
    EXPECT_TRUE(paid.paid());
    EXPECT_EQ(store.getInt("Money"), 300);
    EXPECT_EQ(store.getInt("2CarUnlocked"), 1);

    store.setInt("Money", INT_MIN);
    // Subtracting 10 from INT_MIN does not fit in an int; wrapped around it would be 2147483638,
    // which looks like plenty of money. The range check has to come before the subtraction.
    Charge edited = profile::purchase(money, INT_MIN, 10,
                                      profile::WriteSet().set(profile::keys::CarUnlocked(3), 1), "a car");
    EXPECT_EQ(edited.result, Charge::Result::OutOfRange);
    EXPECT_FALSE(store.hasKey("3CarUnlocked"));
}

TEST_F(ProfileTest, StoredFloatsThatAreNotNumbersReadAsMissingAndAreNeverWritten) {
    // These values go straight into the store, past profile::write, which would not store a value
    // that is not a number.
    store.setFloat("0RedMat", std::nanf(""));
    store.setFloat("0GlassA", INFINITY);
    EXPECT_EQ(profile::read(profile::keys::RedMat(0)), 0.0f);
    // Each key falls back to its own missing value: 1 for GlassA but 0 for RedMat. Infinity is
    // treated like NaN.
    EXPECT_EQ(profile::read(profile::keys::GlassA(0)), 1.0f);
    profile::write(profile::keys::GreenMat(0), std::nanf(""));
    EXPECT_FALSE(store.hasKey("0GreenMat"));
    profile::write(profile::keys::GreenMat(0), 0.5f);
    EXPECT_EQ(store.getFloat("0GreenMat"), 0.5f);
}

TEST_F(ProfileTest, KeysKeepTheirStoredTextsByteForByte) {
    namespace keys = profile::keys;
    using profile::ShopItem;
    using profile::Upgrade;
    // Saved values are found only by these texts, so changing one would make existing data read as
    // missing. The patterns are not uniform: the number follows the name in "Star12" but leads in
    // "3CarUnlocked", the fitted brake level ends in an underscore, and the turbo's drive level is
    // stored under "Speed". They cannot be derived from one common rule.
    const std::pair<std::string, std::string> cases[] = {
        {keys::Star(12).name, "Star12"},
        {keys::Car(3).name, "Car3"},
        {keys::CarUnlocked(3).name, "3CarUnlocked"},
        {keys::Life("Arrow Coupe").name, "Arrow Coupe_Life"},
        {keys::TrackUnlocked(1).name, "1TrackUnlocked"},
        {keys::KitPartBought("Hatch", 0, 2).name, "Hatch_FrontBumper_2"},
        {keys::KitPartFitted(4, 6).name, "4WheelSelected"},
        {keys::UpgradeBought("Hatch", Upgrade::Turbo, 1).name, "Hatch_TurboUnlocked_1"},
        {keys::UpgradeFitted(2, Upgrade::Brake).name, "2_BrakeLevelSelected_"},
        {keys::UpgradeStat("Hatch", Upgrade::Engine, 0).name, "Hatch_EngineStats"},
        {keys::DriveLevel(Upgrade::Turbo, 5).name, "Speed5"},
        {keys::SuspensionValue("Hatch", profile::Suspension::BackHeight).name, "Hatch_BackHeight"},
        {keys::ShopItemOwned(10, ShopItem::Ring, 0).name, "10Ring0"},
        {keys::ShopItemFitted(1, ShopItem::Mirror).name, "1MirrorID"},
        {keys::RedMat(0).name, "0RedMat"},
        {keys::NeonR(0).name, "0neonR"},
        {keys::Wheel2(7, 2).name, "7wheel2B"},
        {keys::Plate(0).name, "Plate0"},
        {keys::PlateText(1).name, "Plate_Text1"},
        {keys::WindShieldDecal(2).name, "WindShield_Decal2"},
        {keys::AmplifyColor().name, "amplifyColor"},
        {keys::OptionsPlayerName().name, "PLayerName"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
    EXPECT_EQ(keys::PlateText(0).missing, "STS");
    // -1 keeps a missing decal apart from a stored index 0.
    EXPECT_EQ(keys::WindShieldDecal(0).missing, -1);
    EXPECT_EQ(keys::GlossMat(0).missing, 0.95f);
    EXPECT_EQ(keys::Life("x").missing, 100.0f);
}

} // namespace
