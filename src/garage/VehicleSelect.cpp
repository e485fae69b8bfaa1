#include "garage/VehicleSelect.h"

#include "garage/GarageUi.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/T_Money.h"
#include "profile/UiFields.h"

using namespace eng;
namespace keys = profile::keys;

namespace garage {

void VehicleSelect::reflect(TypeBuilder<VehicleSelect>& b) {
    ENG_FIELD(b, vehicles);
    ENG_FIELD(b, point);
    ENG_FIELD(b, Values);
    ENG_FIELD(b, Lock);
    ENG_FIELD(b, Shop);
    ENG_FIELD(b, Buy);
    ENG_FIELD(b, ID).indexInto("vehicles");
    ENG_FIELD(b, vehiclePriceText);
    ENG_FIELD(b, Loading);
    ENG_FIELD(b, levelName);
    ENG_FIELD(b, tMoney);
    ENG_FIELD(b, mainMenu);
    ENG_FIELD(b, customizeMenu);
    ENG_FIELD(b, selectButtons);
    ENG_OP(b, NextCar);
    ENG_OP(b, PrevCar);
    ENG_OP(b, SelectCar);
    ENG_OP(b, BuyCar);
    ENG_OP(b, buyFromShop);
    ENG_OP(b, OpenCustomizeMenu);
    ENG_OP(b, GoToCustomize);
}

bool VehicleSelect::owned() const {
    return profile::holds(keys::Car(ID), profile::kYes);
}

void VehicleSelect::spawnCurrent() {
    if (vehicles.empty())
        return;
    int at = clampIndex(ID, int(vehicles.size()), "VehicleSelect.ID");
    if (at != ID) {
        ID = at;
        profile::write(keys::CarID(), ID);
    }
    Vec3 pos = point ? point->position() : transform()->position();
    Quat rot = point ? point->rotation() : transform()->rotation();
    world().instantiateTemplate(vehicles[size_t(ID)], pos, rot);
}

// A car that is not owned shows its lock and its buy button, so the player
// sees how to get it.
void VehicleSelect::showLockState() {
    bool mine = owned();
    profile::setActive(Lock.get(), !mine);
    profile::setActive(Buy.get(), !mine);
}

void VehicleSelect::start() {
    if (!tMoney)
        tMoney = world().findObjectOfType<profile::T_Money>();
    if (!profile::holds(keys::FirstRun(), profile::kYes))
        profile::WriteSet().set(keys::Car(0), profile::kYes).set(keys::FirstRun(), profile::kYes).apply();
    ID = profile::read(keys::CarID());
    spawnCurrent();
    if (tMoney)
        tMoney->UpdateDisplay();
    showLockState();
    if (ID >= 0 && ID < int(Values.size()))
        profile::UiFields::setText(vehiclePriceText.get(), moneyText(Values[size_t(ID)]));
}

void VehicleSelect::browseTo(int id) {
    ID = id;
    profile::write(keys::CarID(), ID);
    // Switched off as well as destroyed, so a second browse in the same frame
    // finds the new copy by its tag, not this one.
    if (GameObject* shown = world().findWithTag("Vehicle")) {
        shown->setActive(false);
        world().destroy(shown);
    }
    ID = profile::read(keys::CarID());
    spawnCurrent();
    showLockState();
    if (ID >= 0 && ID < int(Values.size()))
        profile::UiFields::setText(vehiclePriceText.get(), moneyText(Values[size_t(ID)]));
}

void VehicleSelect::NextCar() {
    // Stops at the last car: with 5 vehicles, index 4 stays 4. The display is still rebuilt in
    // that case.
    browseTo(ID < int(vehicles.size()) - 1 ? ID + 1 : ID);
}

void VehicleSelect::PrevCar() {
    browseTo(ID > 0 ? ID - 1 : ID);
}

void VehicleSelect::BuyCar() {
    if (ID < 0 || ID >= int(Values.size()) || !tMoney)
        return;
    int price = Values[size_t(ID)];
    if (!tMoney->Pay(price, profile::WriteSet().set(keys::Car(ID), profile::kYes), "a car")) {
        profile::setActive(Shop.get(), true);
        return;
    }
    profile::setActive(Lock.get(), false);
    profile::setActive(Buy.get(), false);
    tMoney->UpdateDisplay();
}

void VehicleSelect::SelectCar() {
    // The loading panel is switched on before the scene load is requested.
    profile::setActive(Loading.get(), true);
    world().loadScene(levelName);
}

void VehicleSelect::buyFromShop() {
    profile::setActive(Loading.get(), true);
    world().loadScene("Shop");
}

// Customizing is limited to owned cars; for others the menus stay as they are.
void VehicleSelect::OpenCustomizeMenu() {
    if (!owned())
        return;
    profile::setActive(mainMenu.get(), false);
    profile::setActive(customizeMenu.get(), true);
    profile::setActive(selectButtons.get(), false);
}

// The target is hidden only for an owned car, the same condition that opens the customize menu.
void VehicleSelect::GoToCustomize(GameObject* target) {
    if (owned())
        profile::setActive(target, false);
}

} // namespace garage
