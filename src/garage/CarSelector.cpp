/*
 * Lets the player browse, buy and choose cars. CarSelected is the shared state: Next() and
 * Previous() merely move it, and update() redraws model, texts, buttons and sliders from it on
 * each frame. Browsing is not saved; SelectFunc() writes the choice to the profile and BackFunc()
 * returns to the saved one. CarRepairSystem and DetailsTuning1 poll the same index to follow the
 * car on show.
 */
#include "garage/CarSelector.h"

#include <algorithm>

#include "garage/GarageUi.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/UiFields.h"

using namespace eng;
namespace keys = profile::keys;
using profile::UiFields;

namespace garage {

void CarSelector::Cars::reflect(RecordBuilder<Cars>& b) {
    ENG_FIELD(b, name);
    ENG_FIELD(b, carObj);
    ENG_FIELD(b, price);
    ENG_FIELD(b, Unlocked);
    ENG_FIELD(b, Torque);
    ENG_FIELD(b, HorsePower);
    ENG_FIELD(b, BrakeTorque);
}

void CarSelector::reflect(TypeBuilder<CarSelector>& b) {
    ENG_FIELD(b, car);
    ENG_FIELD(b, Locked);
    ENG_FIELD(b, CarName);
    ENG_FIELD(b, CarPrice);
    ENG_FIELD(b, Buy);
    ENG_FIELD(b, Select);
    ENG_FIELD(b, NotMoney);
    ENG_FIELD(b, CarTorqueUI);
    ENG_FIELD(b, CarHpUI);
    ENG_FIELD(b, CarBrakeUI);
    ENG_FIELD(b, CarSelected).indexInto("car");
    ENG_FIELD(b, TotalCar).runtime();
    ENG_FIELD(b, Money);
    ENG_FIELD(b, MoneyText);
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, BuySound);
    ENG_FIELD(b, NotMoneySound);
    ENG_FIELD(b, Blur);
    ENG_OP(b, Next);
    ENG_OP(b, Previous);
    ENG_OP(b, genBut);
    ENG_OP(b, BuyFunc);
    ENG_OP(b, SelectFunc);
    ENG_OP(b, BackFunc);
    ENG_OP(b, NotMoneyBack);
    ENG_OP(b, Load);
}

// Also corrects CarSelected itself, so code after a non-null result can use it as a valid index.
// The pointer leads into the car vector and does not survive a resize.
CarSelector::Cars* CarSelector::current() {
    if (car.empty())
        return nullptr;
    CarSelected = clampIndex(CarSelected, int(car.size()), "CarSelector.CarSelected");
    return &car[size_t(CarSelected)];
}

void CarSelector::start() {
    // Must be set before Load(), whose loop stops at TotalCar; with 0 there no unlock flag would
    // be read.
    TotalCar = int(car.size());
    if (Cars* c = current()) {
        UiFields::setText(CarName.get(), c->name);
        UiFields::setText(CarPrice.get(), moneyText(c->price));
    }
    AuSource = getComponent<AudioSource>();
    Load();
}

void CarSelector::Load() {
    CarSelected = profile::readIndex(keys::CarSelected(), int(car.size()), "car");
    // Replaces the flags from the scene data with those in the profile. They are stored by
    // position, so reordering the car list would give an unlock to a different car.
    for (int i = 0; i < TotalCar && i < int(car.size()); ++i)
        car[size_t(i)].Unlocked = profile::holds(keys::CarUnlocked(i), profile::kUnlocked);
}

void CarSelector::showOnly(int index) {
    // Hides each model first, so an index outside the list leaves none visible.
    for (Cars& c : car)
        profile::setActive(c.carObj.get(), false);
    if (index >= 0 && index < int(car.size()))
        profile::setActive(car[size_t(index)].carObj.get(), true);
}

void CarSelector::update() {
    // Read on each frame, so money spent on a repair shows up here without any notice from
    // CarRepairSystem.
    Money = profile::read(keys::Money().orMissing(Money));
    UiFields::setText(MoneyText.get(), moneyText(Money));
    Cars* c = current();
    if (!c)
        return;
    showOnly(CarSelected);
    UiFields::setText(Locked.get(), c->Unlocked ? "Unloked" : "Locked");
    UiFields::setText(CarPrice.get(), c->Unlocked ? "" : moneyText(c->price));
    profile::setActive(Buy.get(), !c->Unlocked);
    profile::setActive(Select.get(), c->Unlocked);
    UiFields::setText(CarName.get(), c->name);
    if (InputApi::getKeyDown(KeyCode::LeftArrow))
        Previous();
    if (InputApi::getKeyDown(KeyCode::RightArrow))
        Next();
    // The arrow keys may just have moved CarSelected. The sliders use the new car at once; the
    // model and texts above catch up on the next frame.
    c = current();
    // At 60 frames a second t is 0.05, so a slider at 100 heading for 200 moves to 105. The clamp
    // stops a frame longer than a third of a second from overshooting the target.
    float t = std::clamp(3.0f * Time::deltaTime(), 0.0f, 1.0f);
    auto follow = [t](GameObject* slider, float target) {
        if (!slider)
            return;
        float old = UiFields::sliderValue(slider);
        UiFields::setSliderValue(slider, old + (target - old) * t);
    };
    follow(CarTorqueUI.get(), c->Torque);
    follow(CarHpUI.get(), c->HorsePower);
    follow(CarBrakeUI.get(), c->BrakeTorque);
}

void CarSelector::Next() {
    playClip(AuSource.get(), ButtonSound);
    // Wraps at the end: with 3 cars, 2 goes to 0.
    CarSelected = CarSelected + 1 >= TotalCar ? 0 : CarSelected + 1;
}

void CarSelector::Previous() {
    playClip(AuSource.get(), ButtonSound);
    // Wraps from the first car to the last; max() keeps an empty catalogue at 0 instead of -1.
    CarSelected = CarSelected <= 0 ? std::max(TotalCar - 1, 0) : CarSelected - 1;
}

void CarSelector::genBut() {
    playClip(AuSource.get(), ButtonSound);
}

void CarSelector::BuyFunc() {
    Cars* c = current();
    if (!c)
        return;
    Money = profile::read(keys::Money().orMissing(Money));
    // The unlock travels with the charge, so a refused purchase leaves the car locked. current()
    // has already brought CarSelected into range for the key.
    profile::Charge paid = profile::purchase(
        keys::Money(), Money, c->price,
        profile::WriteSet().set(keys::CarUnlocked(CarSelected), profile::kUnlocked), "a car");
    if (!paid.paid()) {
        profile::setActive(NotMoney.get(), true);
        setBlur(Blur.get(), true);
        playClip(AuSource.get(), NotMoneySound);
        return;
    }
    Money = paid.balance;
    c->Unlocked = true;
    // Swaps the buttons right away; the next update() would do the same from Unlocked.
    profile::setActive(Buy.get(), false);
    profile::setActive(Select.get(), true);
    playClip(AuSource.get(), BuySound);
}

void CarSelector::SelectFunc() {
    playClip(AuSource.get(), ButtonSound);
    profile::write(keys::CarSelected(), CarSelected);
    showOnly(CarSelected);
}

void CarSelector::BackFunc() {
    playClip(AuSource.get(), ButtonSound);
    // Drops the browsed position in favour of the last car saved by SelectFunc().
    CarSelected = profile::readIndex(keys::CarSelected(), int(car.size()), "car");
    showOnly(CarSelected);
}

void CarSelector::NotMoneyBack() {
    playClip(AuSource.get(), ButtonSound);
    setBlur(Blur.get(), false);
}

} // namespace garage
