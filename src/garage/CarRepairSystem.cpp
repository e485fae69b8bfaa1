/*
 * Shows the damage of the car chosen in CarSelector and sells its repair. update() watches the
 * selector's index and calls Load() when it changes; Load() reads money and life from the profile
 * and works out the damage level, which picks the price. Repair() charges that price and restores
 * the life, and Back() closes the damage display.
 */
#include "garage/CarRepairSystem.h"

#include "garage/CarSelector.h"
#include "garage/GarageUi.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/UiFields.h"

using namespace eng;
namespace keys = profile::keys;
using profile::UiFields;

namespace garage {

void CarRepairSystem::Cars::reflect(RecordBuilder<Cars>& b) {
    ENG_FIELD(b, CarName);
    ENG_FIELD(b, CarLife);
    ENG_FIELD(b, DamagePrice);
    ENG_FIELD(b, Damage);
}

void CarRepairSystem::reflect(TypeBuilder<CarRepairSystem>& b) {
    ENG_FIELD(b, Car);
    ENG_FIELD(b, CarSelectorScript).runtime();
    ENG_FIELD(b, CarSelected).runtime();
    ENG_FIELD(b, PreviousCarSelected).runtime();
    ENG_FIELD(b, Money);
    ENG_FIELD(b, DamageLevel);
    ENG_FIELD(b, CarDamaged);
    ENG_FIELD(b, MainMenu);
    ENG_FIELD(b, PlayerMoney);
    ENG_FIELD(b, RepairPrice);
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, RepairSound);
    ENG_FIELD(b, NotMoneySound);
    ENG_OP(b, Repair);
    ENG_OP(b, Back);
    ENG_OP(b, Load);
}

// The index comes from CarSelector but is used on this component's own list, so both lists must
// hold the cars in the same order. Null when this list has no such entry.
CarRepairSystem::Cars* CarRepairSystem::currentCar() {
    if (CarSelected < 0 || CarSelected >= int(Car.size()))
        return nullptr;
    return &Car[size_t(CarSelected)];
}

// A car without a price for its level costs nothing to show and cannot be repaired.
int CarRepairSystem::price(const Cars& c) const {
    // -1 keeps "no price" apart from a price of 0: Load() leaves the text blank for it and
    // Repair() refuses.
    if (DamageLevel < 0 || DamageLevel >= int(c.DamagePrice.size()))
        return -1;
    return c.DamagePrice[size_t(DamageLevel)];
}

void CarRepairSystem::start() {
    CarSelectorScript = getComponent<CarSelector>();
    // Setting both indices keeps the first update() from loading again when the selection has not
    // moved.
    if (CarSelectorScript)
        CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    AuSource = getComponent<AudioSource>();
    Load();
}

void CarRepairSystem::update() {
    if (!CarSelectorScript)
        return;
    CarSelected = CarSelectorScript->CarSelected;
    if (CarSelected != PreviousCarSelected) {
        PreviousCarSelected = CarSelected;
        Load();
    }
}

void CarRepairSystem::Load() {
    Money = profile::read(keys::Money());
    UiFields::setText(PlayerMoney.get(), moneyText(Money));
    Cars* c = currentCar();
    if (!c)
        return;
    // Life is stored under CarName, so renaming a record cuts it off from its saved value.
    c->CarLife = profile::read(keys::Life(c->CarName));
    if (c->CarLife < 90) {
        profile::setActive(CarDamaged.get(), true);
        profile::setActive(c->Damage.get(), true);
        profile::setActive(MainMenu.get(), false);
        // Less life means a higher level: 60 gives 0, 50 gives 1 and 25 gives 2.
        if (c->CarLife > 50)
            DamageLevel = 0;
        else if (c->CarLife > 25)
            DamageLevel = 1;
        else if (c->CarLife >= 0)
            DamageLevel = 2;
    }
    int p = price(*c);
    UiFields::setText(RepairPrice.get(), p >= 0 ? moneyText(p) : "");
}

void CarRepairSystem::Repair() {
    // Read again because CarSelector spends from the same balance.
    Money = profile::read(keys::Money());
    UiFields::setText(PlayerMoney.get(), moneyText(Money));
    Cars* c = currentCar();
    if (!c)
        return;
    int p = price(*c);
    // A missing price is turned into a TooLittle result without calling purchase(), so it ends in
    // the same refusal as a lack of money. Otherwise the new life goes to purchase() along with
    // the charge, not as a separate write afterwards.
    profile::Charge paid =
        p < 0 ? profile::Charge{profile::Charge::Result::TooLittle, Money}
              : profile::purchase(keys::Money(), Money, p,
                                  profile::WriteSet().set(keys::Life(c->CarName), 100.0f), "a repair");
    if (!paid.paid()) {
        playClip(AuSource.get(), NotMoneySound);
        return;
    }
    playClip(AuSource.get(), RepairSound);
    Money = paid.balance;
    c->CarLife = 100;
}

void CarRepairSystem::Back() {
    playClip(AuSource.get(), ButtonSound);
    profile::setActive(CarDamaged.get(), false);
    // With no current car the panel still closes.
    if (Cars* c = currentCar())
        profile::setActive(c->Damage.get(), false);
    profile::setActive(MainMenu.get(), false);
}

} // namespace garage
