/*
 * Checks the two car selection screens, CarSelector and VehicleSelect, against the saved profile.
 * A scene in JSON supplies the cars, labels and buttons; the tests then call the methods behind
 * the buttons and compare the store, the label texts and the active objects. The store is the
 * shared state: the screens read the chosen car, the balance and the ownership marks from it, and
 * write purchases back. A value that must be there when a screen starts has to be stored before
 * its scene is loaded.
 */
#include "profile/ProfileFixture.h"

#include <climits>

#include "garage/CarSelector.h"
#include "garage/VehicleSelect.h"
#include "platform/core/World.h"
#include "profile/T_Money.h"
#include "profile/UiFields.h"

using namespace garage;
using profile::UiFields;
using profile_test::ProfileTest;

namespace {

// Three cars, the labels, buttons and panel of the selector screen.
const char* kSelector = R"({"objects": [
    {"name": "Car A"}, {"name": "Car B"}, {"name": "Car C"},
    {"name": "Locked", "components": [{"type": "Text"}]},
    {"name": "Name", "components": [{"type": "Text"}]},
    {"name": "Price", "components": [{"type": "Text"}]},
    {"name": "Money", "components": [{"type": "Text"}]},
    {"name": "Buy"}, {"name": "Select"}, {"name": "NotMoney", "active": false},
    {"name": "Camera", "components": [{"type": "Blur", "enabled": false}]},
    {"name": "Garage", "components": [{"type": "AudioSource"}, {"type": "CarSelector", "fields": {
        "car": [{"name": "A", "carObj": "Car A", "price": 100},
                {"name": "B", "carObj": "Car B", "price": 700},
                {"name": "C", "carObj": "Car C", "price": 9000}],
        "Locked": "Locked", "CarName": "Name", "CarPrice": "Price", "MoneyText": "Money",
        "Buy": "Buy", "Select": "Select", "NotMoney": "NotMoney",
        "Blur": {"ref": "Camera", "component": "Blur"}, "ButtonSound": "audio/ui_click.wav"}}]}
]})";

// The scene is loaded and run for one frame before each test body, so changes a body makes to the
// store reach a selector that has already started.
struct CarSelectorTest : ProfileTest {
    CarSelector* sel = nullptr;
    void SetUp() override {
        ProfileTest::SetUp();
        scene(kSelector, "Garage");
        tw.frames(1);
        sel = comp<CarSelector>("Garage");
        ASSERT_NE(sel, nullptr);
    }
};

// Nothing is stored yet, so the index falls to 0 and the balance shown is 5000. Car A costs 100
// and is not owned, which is why Buy shows and Select hides.
TEST_F(CarSelectorTest, FreshProfileShowsTheFirstCarLockedWithTheSceneBalance) {
    EXPECT_EQ(sel->CarSelected, 0);
    EXPECT_EQ(UiFields::text(obj("Locked")), "Locked");
    EXPECT_EQ(UiFields::text(obj("Price")), "100 $");
    EXPECT_EQ(UiFields::text(obj("Money")), "5000 $");
    EXPECT_TRUE(obj("Car A")->activeSelf());
    EXPECT_FALSE(obj("Car B")->activeSelf());
    EXPECT_TRUE(obj("Buy")->activeSelf());
    EXPECT_FALSE(obj("Select")->activeSelf());
}

// With three cars, Previous from 0 goes to 2 and Next from 2 returns to 0. BackFunc goes back to
// the stored car, and with no key stored that is car 0.
TEST_F(CarSelectorTest, BrowsingWrapsBothWaysAndBackRestoresTheStoredCar) {
    sel->Previous();
    EXPECT_EQ(sel->CarSelected, 2);
    sel->Next();
    EXPECT_EQ(sel->CarSelected, 0);
    sel->Next();
    tw.frames(1);
    EXPECT_TRUE(obj("Car B")->activeSelf());
    EXPECT_FALSE(obj("Car A")->activeSelf());
    EXPECT_FALSE(store.hasKey("CarSelected")) << "browsing must not store";
    sel->BackFunc();
    EXPECT_EQ(sel->CarSelected, 0);
    EXPECT_TRUE(obj("Car A")->activeSelf());
}

TEST_F(CarSelectorTest, BuyingWithExactlyThePriceLeavesZeroAndTooLittleIsRefused) {
    // The balance equals the price of car B, the edge at which a purchase must still succeed and
    // leave exactly 0.
    store.setInt("Money", 700);
    sel->Next();
    tw.frames(1);
    sel->BuyFunc();
    EXPECT_EQ(store.getInt("Money"), 0);
    EXPECT_EQ(store.getInt("1CarUnlocked"), 1);
    tw.frames(1);
    EXPECT_EQ(UiFields::text(obj("Locked")), "Unloked");
    EXPECT_EQ(UiFields::text(obj("Price")), "");
    sel->SelectFunc();
    EXPECT_EQ(store.getInt("CarSelected"), 1);

    // Car C costs 9000 and the balance is now 0. The refusal must leave the store as it was and
    // only raise the panel and the blur behind it.
    sel->Next();
    tw.frames(1);
    sel->BuyFunc();
    EXPECT_EQ(store.getInt("Money"), 0);
    EXPECT_FALSE(store.hasKey("2CarUnlocked"));
    EXPECT_TRUE(obj("NotMoney")->activeSelf());
    EXPECT_TRUE(UiFields::find(obj("Camera"), "Blur")->enabled());
    sel->NotMoneyBack();
    EXPECT_FALSE(UiFields::find(obj("Camera"), "Blur")->enabled());
}

// A check that subtracts first would overflow here: INT_MIN less the price of 100 does not fit in
// an int and could wrap to a large positive number. The balance has to be compared with the price
// instead.
TEST_F(CarSelectorTest, AnEditedBalanceBelowZeroOrANegativePriceBuysNothing) {
    store.setInt("Money", INT_MIN);
    sel->BuyFunc();
    EXPECT_EQ(store.getInt("Money"), INT_MIN);
    EXPECT_FALSE(store.hasKey("0CarUnlocked"));
    EXPECT_TRUE(obj("NotMoney")->activeSelf());

    store.setInt("Money", 1000);
    // Charging a price of -400 would raise the balance from 1000 to 1400, so a negative price has
    // to be refused even though the balance exceeds it.
    sel->car[1].price = -400;
    sel->Next();
    tw.frames(1);
    sel->BuyFunc();
    EXPECT_EQ(store.getInt("Money"), 1000);
    EXPECT_FALSE(store.hasKey("1CarUnlocked"));
}

// This one builds on ProfileTest directly, because CarSelectorTest would load the scene before the
// index could be stored. With three cars, 7 becomes the last index, 2.
TEST_F(ProfileTest, CarSelectorClampsAStoredIndexBeyondItsCars) {
    store.setInt("CarSelected", 7);
    scene(kSelector, "Garage");
    tw.frames(1);
    EXPECT_EQ(comp<CarSelector>("Garage")->CarSelected, 2);
    EXPECT_TRUE(obj("Car C")->activeSelf());
}

// The garage's own display copies of the first three cars.
const char* kVehicles = R"({"objects": [
    {"name": "Point", "position": [3, 0, 1]},
    {"name": "Balance", "components": [{"type": "T_Money", "fields": {"totalMoneyKey": "Coins",
        "totalMoneyText": "Balance", "showOfferWindow": "Offer"}}, {"type": "Text"}]},
    {"name": "Offer", "active": false},
    {"name": "Lock"}, {"name": "Buy"}, {"name": "ShopWindow", "active": false},
    {"name": "PriceText", "components": [{"type": "Text"}]},
    {"name": "Main"}, {"name": "Customize", "active": false}, {"name": "SelectButtons"},
    {"name": "Garage", "components": [{"type": "VehicleSelect", "fields": {
        "vehicles": ["Show_Hatchback", "Show_Saloon", "Show_Coupe"], "point": "Point", "Values": [0, 300, 5000],
        "Lock": "Lock", "Buy": "Buy", "Shop": "ShopWindow", "vehiclePriceText": "PriceText",
        "mainMenu": "Main", "customizeMenu": "Customize", "selectButtons": "SelectButtons"}}]}
]})";

// Loading is left to start() instead of SetUp, so a test can first store the balance or the car
// that the screen should find.
struct VehicleSelectTest : ProfileTest {
    VehicleSelect* sel = nullptr;
    void start() {
        scene(kVehicles, "VehicleGarage");
        tw.frames(1);
        sel = comp<VehicleSelect>("Garage");
    }
    // The display copies are found by their tag, so the count shows whether an old copy stayed
    // behind when the next car appeared.
    int shownCopies() { return int(tw.world.findObjectsWithTag("Vehicle").size()); }
};

// Ownership is stored as the number 3 under Car followed by the index. A fresh profile is given
// car 0, so its lock and buy button are hidden.
TEST_F(VehicleSelectTest, FreshProfileOwnsTheFirstCarAndShowsOneCopyAtThePoint) {
    start();
    EXPECT_EQ(store.getInt("Car0"), 3);
    EXPECT_EQ(store.getInt("FirstRun"), 3);
    ASSERT_EQ(shownCopies(), 1);
    eng::GameObject* shown = tw.world.findWithTag("Vehicle");
    EXPECT_EQ(shown->name(), "Show_Hatchback");
    EXPECT_NEAR(shown->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_FALSE(obj("Lock")->activeSelf());
    EXPECT_FALSE(obj("Buy")->activeSelf());
}

// Unlike CarSelector, this list does not wrap. From 0, PrevCar stays at 0, and three calls of
// NextCar give 1, 2 and 2.
TEST_F(VehicleSelectTest, BrowsingStopsAtTheEndsStoresEachStepAndShowsTheLockOfACarNotOwned) {
    start();
    sel->PrevCar();
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(store.getInt("CarID", -1), 0);
    sel->NextCar();
    sel->NextCar();
    sel->NextCar();
    tw.frames(1);
    EXPECT_EQ(store.getInt("CarID"), 2);
    EXPECT_EQ(shownCopies(), 1);
    EXPECT_EQ(tw.world.findWithTag("Vehicle")->name(), "Show_Coupe");
    EXPECT_EQ(UiFields::text(obj("PriceText")), "5000 $");
    EXPECT_TRUE(obj("Lock")->activeSelf());
    EXPECT_TRUE(obj("Buy")->activeSelf());
}

// With 300 coins, car 2 at 5000 is refused and opens the shop window, while car 1 at 300 is bought
// with the last coin.
TEST_F(VehicleSelectTest, BuyingChargesTheWalletOnlyWhenItHoldsThePrice) {
    store.setInt("Coins", 300);
    start();
    sel->NextCar();
    sel->NextCar();
    sel->BuyCar();
    EXPECT_TRUE(obj("ShopWindow")->activeSelf());
    EXPECT_EQ(store.getInt("Coins"), 300);
    EXPECT_NE(store.getInt("Car2"), 3);
    sel->OpenCustomizeMenu();
    EXPECT_TRUE(obj("Main")->activeSelf()) << "a car not owned opens no customisation";
    sel->PrevCar();
    sel->BuyCar();
    EXPECT_EQ(store.getInt("Coins"), 0);
    EXPECT_EQ(store.getInt("Car1"), 3);
    // No frame runs between the purchase and this check, so BuyCar itself has to bring the wallet
    // label up to date.
    EXPECT_EQ(UiFields::text(obj("Balance")), "0 $");
    EXPECT_FALSE(obj("Lock")->activeSelf());
    sel->OpenCustomizeMenu();
    EXPECT_FALSE(obj("Main")->activeSelf());
    EXPECT_TRUE(obj("Customize")->activeSelf());
    EXPECT_FALSE(obj("SelectButtons")->activeSelf());
}

// Three vehicles make 2 the last index. The clamped number is also written back, so the store no
// longer holds 9.
TEST_F(VehicleSelectTest, AStoredCarBeyondTheListIsClamped) {
    store.setInt("CarID", 9);
    start();
    EXPECT_EQ(sel->ID, 2);
    EXPECT_EQ(store.getInt("CarID"), 2);
    EXPECT_EQ(shownCopies(), 1);
}

} // namespace
