/*
 * Covers the accessory shop, the suspension screen and the repair screen, from the call behind a
 * button to what the store and the car show afterwards. The tests put a balance, a life or a
 * fitted item into the store, load a scene, run a frame so the components pick the values up, and
 * then act. Purchases are tried with too little and with exactly enough, because a refusal must
 * leave the store untouched. The suspension and repair screens share their object with a
 * CarSelector, and their stored values begin with the name of the car.
 */
#include "profile/ProfileFixture.h"

#include "garage/CarAccessories.h"
#include "garage/CarRepairSystem.h"
#include "garage/CarSelector.h"
#include "garage/DetailsTuning1.h"
#include "garage/ShopSelection.h"
#include "garage/T_Shop.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "profile/MainUtility.h"
#include "profile/UiFields.h"

using namespace garage;
using profile::UiFields;
using profile_test::ProfileTest;

namespace {

// One car (carID from the test) with three rim sets, a no-spoiler entry and
// two spoilers, and the shop with its window, locks and the wallet.
std::string shopScene(int carID) {
    // The same number goes into both components, so the rings and the spoilers read keys of one
    // car.
    std::string id = std::to_string(carID);
    return R"({"objects": [
    {"name": "Car", "components": [
        {"type": "T_Rings", "fields": {"carID": )" +
           id + R"(, "Ring_0": ["Car/R0a", "Car/R0b"], "Ring_1": ["Car/R1"],
                                      "Ring_2": ["Car/R2"], "Ring_6": ["Car/R6"]}},
        {"type": "T_Spoiler", "fields": {"carID": )" +
           id + R"(, "Spoilers": [null, "Car/S1", "Car/S2"]}}],
     "children": [{"name": "R0a"}, {"name": "R0b"}, {"name": "R1"}, {"name": "R2"}, {"name": "R6"},
                  {"name": "S1"}, {"name": "S2"}]},
    {"name": "Wallet", "components": [{"type": "Text"}, {"type": "T_Money", "fields": {"totalMoneyKey": "Coins",
        "totalMoneyText": "Wallet", "showOfferWindow": "Offer"}}]},
    {"name": "Offer", "active": false}, {"name": "Window", "active": false},
    {"name": "Lock0"}, {"name": "Lock1"}, {"name": "Lock2"}, {"name": "SLock0"}, {"name": "SLock1"}, {"name": "SLock2"},
    {"name": "P0", "components": [{"type": "Text"}]}, {"name": "P1", "components": [{"type": "Text"}]},
    {"name": "Shop", "components": [{"type": "T_Shop", "fields": {"shopWindow": "Window",
        "ringPrice": [0, 500, 800], "ringLocks": ["Lock0", "Lock1", "Lock2"], "ringPriceTexts": ["P0", "P1"],
        "spoilerPrice": [0, 300, 900], "spoilerLocks": ["SLock0", "SLock1", "SLock2"]}},
        {"type": "T_RingSelection"}, {"type": "T_SpoilerSelection"}]}
]})";
}

// Seeding gives item 0 to cars 0 to 9. Car 3 therefore shows item 0 as owned, while car 12 must
// still pay for it, though at a price of 0. Being fitted does not depend on being owned: both cars
// wear set 0.
TEST_F(ProfileTest, ShopOnAFreshProfileOwnsItemZeroOnlyForTheSeededCars) {
    profile::MainUtility::seedProfile(0);
    scene(shopScene(3), "Shop");
    tw.frames(1);
    EXPECT_FALSE(obj("Lock0")->activeSelf());
    EXPECT_TRUE(obj("Lock1")->activeSelf());
    EXPECT_TRUE(obj("SLock2")->activeSelf());
    EXPECT_EQ(UiFields::text(obj("P1")), "500");
    EXPECT_EQ(UiFields::text(obj("P0")), "FITTED") << "an owned item shows no price";
    EXPECT_TRUE(obj("Car/R0a")->activeSelf());
    EXPECT_FALSE(obj("Car/R1")->activeSelf());
    EXPECT_TRUE(obj("Car/R6")->activeSelf()) << "sets 6 to 10 keep what the scene gave them";

    // The second scene runs on the same profile, so only the car number differs from the checks
    // above.
    scene(shopScene(12), "Shop");
    tw.frames(1);
    EXPECT_TRUE(obj("Lock0")->activeSelf()) << "the seeding covers cars 0 to 9";
    EXPECT_EQ(UiFields::text(obj("P0")), "0");
    EXPECT_TRUE(obj("Car/R0a")->activeSelf()) << "item 0 is still the fitted default";
}

TEST_F(ProfileTest, ShopPreviewsOpensTheWindowAndBuysWithExactlyThePrice) {
    profile::MainUtility::seedProfile(0);
    // 500 coins are too few for ring 2 at 800 and exactly enough for ring 1.
    store.setInt("Coins", 500);
    scene(shopScene(3), "Shop");
    tw.frames(1);
    auto* rings = comp<T_RingSelection>("Shop");
    auto* shop = comp<T_Shop>("Shop");
    // Selecting an item that is not owned shows it on the car and opens the window. Nothing is
    // charged until BuyItem.
    rings->SelectRing(2);
    EXPECT_TRUE(obj("Window")->activeSelf());
    EXPECT_TRUE(obj("Car/R2")->activeSelf()) << "shown on the car before it is bought";
    EXPECT_FALSE(obj("Car/R0a")->activeSelf());
    shop->BuyItem();
    EXPECT_TRUE(obj("Offer")->activeSelf());
    EXPECT_EQ(store.getInt("Coins"), 500);
    EXPECT_NE(store.getInt("3Ring2"), 3);

    // The window is closed by hand after the refusal, so the second purchase starts from the same
    // state as the first.
    shop->ShowWindow(false);
    rings->SelectRing(1);
    shop->BuyItem();
    // A purchase does three things at once: it takes the price, marks the ring as owned with the
    // value 3, and fits it by storing its number as the RingID.
    EXPECT_EQ(store.getInt("Coins"), 0);
    EXPECT_EQ(store.getInt("3Ring1"), 3);
    EXPECT_EQ(store.getInt("3RingID"), 1);
    EXPECT_FALSE(obj("Lock1")->activeSelf());
    EXPECT_EQ(UiFields::text(obj("Wallet")), "0 $");

    // Owned: fitted at once, no window.
    rings->SelectRing(0);
    EXPECT_EQ(store.getInt("3RingID"), 0);
    EXPECT_FALSE(obj("Window")->activeSelf());

    // An empty spoiler entry means no spoiler at all.
    comp<T_SpoilerSelection>("Shop")->SelectSpoiler(0);
    EXPECT_FALSE(obj("Car/S1")->activeSelf());
    EXPECT_FALSE(obj("Car/S2")->activeSelf());
}

// The list holds an empty entry and two spoilers, so its last index is 2. A stored 9 is brought
// down to that and shows S2.
TEST_F(ProfileTest, AFittedAccessoryBeyondItsListIsClamped) {
    store.setInt("3SpoilerID", 9);
    scene(shopScene(3), "Shop");
    tw.frames(1);
    EXPECT_TRUE(obj("Car/S2")->activeSelf());
}

// One car with its four wheel holders, body and kit holder.
const char* kSuspension = R"({"objects": [
    {"name": "Car", "children": [{"name": "FL", "position": [-0.7, 0.3, 1.2]}, {"name": "FR", "position": [0.7, 0.3, 1.2]},
        {"name": "RL", "position": [-0.7, 0.3, -1.3]}, {"name": "RR", "position": [0.7, 0.3, -1.3]},
        {"name": "Body"}, {"name": "Kit"}]},
    {"name": "Garage", "components": [{"type": "AudioSource"},
      {"type": "CarSelector", "fields": {"car": [{"name": "A"}, {"name": "B"}]}},
      {"type": "DetailsTuning1", "fields": {"car": [
        {"name": "A", "WheelFL": "Car/FL", "WheelFR": "Car/FR", "WheelRL": "Car/RL", "WheelRR": "Car/RR",
         "Body": "Car/Body", "Tuning": "Car/Kit", "StockWheelFL": [-0.7, 0.3, 1.2], "StockWheelFR": [0.7, 0.3, 1.2],
         "StockWheelRL": [-0.7, 0.3, -1.3], "StockWheelRR": [0.7, 0.3, -1.3]},
        {"name": "B"}]}}]}
]})";

// The setters move the car at once, Back writes the values to the store, and coming back to a car
// loads what was stored. A value set after Back is therefore gone once another car has been
// selected.
TEST_F(ProfileTest, SuspensionIsLiveStoredOnBackAndLostOnACarChange) {
    scene(kSuspension, "Garage");
    tw.frames(1);
    auto* dt = comp<DetailsTuning1>("Garage");
    auto* fl = obj("Car/FL")->transform();
    auto* fr = obj("Car/FR")->transform();
    dt->SetFrontCamber(3);
    // The right wheel mirrors the left. Its camber of -3 degrees reads as 357, since the angle
    // comes back in the range from 0 to 360.
    EXPECT_NEAR(fl->localEulerAngles().y, 3, 1e-3);
    EXPECT_NEAR(fr->localEulerAngles().y, 357, 1e-3);
    // Three equal calls must have the effect of one: the offset counts from the stock position, so
    // -0.7 becomes -0.65. Adding to the current position would end at -0.55.
    for (int i = 0; i < 3; ++i)
        dt->SetFrontOffSet(0.05f);
    EXPECT_NEAR(fl->localPosition().x, -0.65f, 1e-5);
    EXPECT_NEAR(fr->localPosition().x, 0.65f, 1e-5);
    // The kit holder has to rise with the front height, or the kit parts would part from the body.
    dt->SetFrontHeight(0.04f);
    EXPECT_NEAR(obj("Car/Kit")->transform()->localPosition().y, 0.04f, 1e-6);
    dt->SetBackHeight(0.1f);
    // Back stores the whole set, so the front and back values below are all expected from this one
    // call.
    dt->Back();
    EXPECT_FLOAT_EQ(store.getFloat("A_FrontCamber"), 3);
    EXPECT_FLOAT_EQ(store.getFloat("A_FrontOffset"), 0.05f);
    EXPECT_FLOAT_EQ(store.getFloat("A_BackHeight"), 0.1f);

    // This camber comes after Back and is never stored. The front camber of 3 was, so it has to
    // survive the same change of car.
    dt->SetBackCamber(2);
    auto* sel = comp<CarSelector>("Garage");
    sel->Next();
    // Without a frame here the selection would be back at car A before any update had run with car
    // B.
    tw.frames(1);
    sel->Previous();
    tw.frames(1);
    EXPECT_FLOAT_EQ(dt->BackCamber, 0) << "not stored before the car changed";
    EXPECT_FLOAT_EQ(dt->FrontCamber, 3);
    EXPECT_NEAR(obj("Car/RL")->transform()->localEulerAngles().y, 0, 1e-3);
}

// Car B has prices far from those of car A, so a price taken from the wrong car would show at
// once.
const char* kRepair = R"({"objects": [
    {"name": "Panel", "active": false}, {"name": "Menu"}, {"name": "Dents", "active": false},
    {"name": "Money", "components": [{"type": "Text"}]}, {"name": "Price", "components": [{"type": "Text"}]},
    {"name": "Garage", "components": [{"type": "AudioSource"},
      {"type": "CarSelector", "fields": {"car": [{"name": "A"}, {"name": "B"}]}},
      {"type": "CarRepairSystem", "fields": {"Car": [{"CarName": "A", "DamagePrice": [100, 250, 600], "Damage": "Dents"},
                                                     {"CarName": "B", "DamagePrice": [1, 2, 3]}],
        "CarDamaged": "Panel", "MainMenu": "Menu", "PlayerMoney": "Money", "RepairPrice": "Price",
        "RepairSound": "audio/ui_buy.wav", "NotMoneySound": "audio/ui_refusal.wav"}}]}
]})";

// One stored life with what the screen should make of it. The level is the index into DamagePrice
// and is 0 for a sound car too, so the panel is what tells light damage from none.
struct LifeCase {
    float life;
    bool panel;
    int level;
};

class RepairLevels : public ProfileTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(RepairLevels, LifeSetsThePanelAndTheDamageLevel) {
    // The life is stored before the scene loads, because the panel is expected to be right after
    // the first frame.
    store.setFloat("A_Life", GetParam().life);
    scene(kRepair, "Garage");
    tw.frames(1);
    auto* rs = comp<CarRepairSystem>("Garage");
    EXPECT_EQ(obj("Panel")->activeSelf(), GetParam().panel);
    EXPECT_EQ(obj("Dents")->activeSelf(), GetParam().panel);
    EXPECT_EQ(obj("Menu")->activeSelf(), !GetParam().panel);
    EXPECT_EQ(rs->DamageLevel, GetParam().level);
}

// The values sit on the edges: 90 still counts as sound and 89.9 does not, 50 already belongs to
// level 1 and 25 to level 2. A life of 0 stays at level 2, the last of the three prices.
INSTANTIATE_TEST_SUITE_P(Life, RepairLevels,
                         ::testing::Values(LifeCase{100, false, 0}, LifeCase{90, false, 0},
                                           LifeCase{89.9f, true, 0}, LifeCase{50, true, 1},
                                           LifeCase{25, true, 2}, LifeCase{0, true, 2}));

// A life of 40 lies between 25 and 50, which is level 1 with a price of 250. The first balance of
// 249 is one short.
TEST_F(ProfileTest, RepairWithExactlyThePriceLeavesZeroAndTooLittleChangesNothing) {
    store.setFloat("A_Life", 40);
    store.setInt("Money", 249);
    scene(kRepair, "Garage");
    tw.frames(1);
    auto* rs = comp<CarRepairSystem>("Garage");
    EXPECT_EQ(UiFields::text(obj("Price")), "250 $");
    rs->Repair();
    // The clip on the audio source shows that the refusal was announced. The balance and the life
    // must both be unchanged.
    EXPECT_EQ(comp<eng::AudioSource>("Garage")->clip(), "audio/ui_refusal.wav");
    EXPECT_EQ(store.getInt("Money"), 249);
    EXPECT_FLOAT_EQ(store.getFloat("A_Life"), 40);
    // The balance is changed in the store under the running screen, so Repair has to read it
    // afresh and not rely on a number kept from the start.
    store.setInt("Money", 250);
    rs->Repair();
    EXPECT_EQ(store.getInt("Money"), 0);
    EXPECT_FLOAT_EQ(store.getFloat("A_Life"), 100);
    EXPECT_TRUE(obj("Panel")->activeSelf()) << "the panel stays until the player closes it";
    rs->Back();
    EXPECT_FALSE(obj("Panel")->activeSelf());
    EXPECT_FALSE(obj("Dents")->activeSelf());
}

} // namespace
