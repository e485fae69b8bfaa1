/*
 * Drives the shop's ring, spoiler and mirror buttons, plus the control-scheme menu. The three item
 * components work alike: a press previews the item on the car, choose() then fits it or opens the
 * purchase window, and the lock markers and labels are redrawn last. Prices, markers and the
 * pending purchase live in the T_Shop they share, and ownership and fitting live in the profile.
 * ControllSelection is independent of the shop and keeps its choice in the profile.
 */
#include "garage/ShopSelection.h"

#include "garage/CarAccessories.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/TiltSteering.h"

using namespace eng;
namespace keys = profile::keys;

namespace garage {

namespace {

// Points at the shop's own lists instead of copying them, so a Kind is valid only while that shop
// exists. It is built and dropped within one call.
struct Kind {
    ItemType type;
    std::vector<int>* prices;
    std::vector<Ref<GameObject>>* locks;
    std::vector<Ref<GameObject>>* texts;
};

// Ring is the default branch, so a new item type would use the ring lists until it gets its own
// case.
Kind kindOf(T_Shop& shop, ItemType type) {
    switch (type) {
    case ItemType::Mirror:
        return {type, &shop.mirrorPrice, &shop.mirrorLocks, &shop.mirrorPriceTexts};
    case ItemType::Spoiler:
        return {type, &shop.spoilerPrice, &shop.spoilerLocks, &shop.spoilerPriceTexts};
    default:
        return {type, &shop.ringPrice, &shop.ringLocks, &shop.ringPriceTexts};
    }
}

bool owned(int carID, ItemType type, int id) {
    return profile::holds(keys::ShopItemOwned(carID, shopItem(type), id), profile::kYes);
}

void showPrices(T_Shop* shop, ItemType type) {
    if (!shop)
        return;
    Kind k = kindOf(*shop, type);
    // Stops at the shorter list: five labels with three prices leave the last two labels alone.
    for (size_t i = 0; i < k.texts->size() && i < k.prices->size(); ++i)
        profile::UiFields::setText((*k.texts)[i].get(), std::to_string((*k.prices)[i]));
}

// Lock markers, and on each item's label its price, or OWNED / FITTED once
// bought, so a player never sees a price for what is already theirs.
void updateLocks(T_Shop* shop, ItemType type, int carID) {
    if (!shop)
        return;
    Kind k = kindOf(*shop, type);
    int fitted = profile::read(keys::ShopItemFitted(carID, shopItem(type)));
    // The price list decides how many items there are. Markers and labels may be fewer: a missing
    // marker is passed on as null and a missing label is skipped.
    for (size_t i = 0; i < k.prices->size(); ++i) {
        bool mine = owned(carID, type, int(i));
        GameObject* lock = i < k.locks->size() ? (*k.locks)[i].get() : nullptr;
        profile::setActive(lock, !mine);
        // Ownership is tested first, so an item recorded as fitted but not owned still shows its
        // price.
        if (i < k.texts->size())
            profile::UiFields::setText((*k.texts)[i].get(), !mine ? std::to_string((*k.prices)[i])
                                                            : int(i) == fitted ? "FITTED"
                                                                               : "OWNED");
    }
}

// Owned: fitted at once. Otherwise the purchase window opens for it.
void choose(T_Shop* shop, ItemType type, int carID, int id) {
    // An owned item is fitted even when there is no shop; only closing the window needs one.
    if (owned(carID, type, id)) {
        profile::write(keys::ShopItemFitted(carID, shopItem(type)), id);
        if (shop)
            shop->ShowWindow(false);
        return;
    }
    if (!shop)
        return;
    // T_Shop::BuyItem() reads these three fields, so they must describe the item before the window
    // opens.
    shop->carID = carID;
    shop->itemID = id;
    shop->itemType = type;
    shop->ShowWindow(true);
}

} // namespace

void T_RingSelection::reflect(TypeBuilder<T_RingSelection>& b) {
    ENG_FIELD(b, rings);
    ENG_FIELD(b, tShop).runtime();
    ENG_OP(b, SelectRing);
    ENG_OP(b, UpdateLocks);
}

void T_RingSelection::start() {
    tShop = world().findObjectOfType<T_Shop>(true);
    showPrices(tShop.get(), ItemType::Ring);
    UpdateLocks();
}

// Looks the rings up afresh on each call, so carID belongs to the T_Rings found in the world now.
// Without one, car 0 is used.
void T_RingSelection::UpdateLocks() {
    rings = world().findObjectOfType<T_Rings>();
    updateLocks(tShop.get(), ItemType::Ring, rings ? rings->carID : 0);
}

// The preview comes first and does not depend on ownership, so a ring can be seen on the car
// before it is paid for. UpdateLocks() has to come last, because choose() may just have changed
// which ring is fitted.
void T_RingSelection::SelectRing(int id) {
    rings = world().findObjectOfType<T_Rings>();
    int carID = rings ? rings->carID : 0;
    if (rings)
        rings->ShowOnly(id);
    choose(tShop.get(), ItemType::Ring, carID, id);
    UpdateLocks();
}

void T_SpoilerSelection::reflect(TypeBuilder<T_SpoilerSelection>& b) {
    ENG_FIELD(b, spoilers);
    ENG_FIELD(b, tShop).runtime();
    ENG_OP(b, SelectSpoiler);
    ENG_OP(b, UpdateLocks);
}

void T_SpoilerSelection::start() {
    tShop = world().findObjectOfType<T_Shop>(true);
    showPrices(tShop.get(), ItemType::Spoiler);
    UpdateLocks();
}

void T_SpoilerSelection::UpdateLocks() {
    spoilers = world().findObjectOfType<T_Spoiler>();
    updateLocks(tShop.get(), ItemType::Spoiler, spoilers ? spoilers->carID : 0);
}

// Same order as SelectRing(). carID is read once, so the preview, the ownership test and a pending
// purchase all concern the same car.
void T_SpoilerSelection::SelectSpoiler(int id) {
    spoilers = world().findObjectOfType<T_Spoiler>();
    int carID = spoilers ? spoilers->carID : 0;
    if (spoilers)
        spoilers->SetSpoiler(id, true);
    choose(tShop.get(), ItemType::Spoiler, carID, id);
    UpdateLocks();
}

void T_MirrorSelection::reflect(TypeBuilder<T_MirrorSelection>& b) {
    ENG_FIELD(b, mirrors);
    ENG_FIELD(b, tShop).runtime();
    ENG_OP(b, SelectMirror);
    ENG_OP(b, UpdateLocks);
}

void T_MirrorSelection::start() {
    tShop = world().findObjectOfType<T_Shop>(true);
    showPrices(tShop.get(), ItemType::Mirror);
    UpdateLocks();
}

void T_MirrorSelection::UpdateLocks() {
    mirrors = world().findObjectOfType<T_Mirror>();
    updateLocks(tShop.get(), ItemType::Mirror, mirrors ? mirrors->carID : 0);
}

// Same order as SelectRing(), with the mirror lists and SetMirror() for the preview.
void T_MirrorSelection::SelectMirror(int id) {
    mirrors = world().findObjectOfType<T_Mirror>();
    int carID = mirrors ? mirrors->carID : 0;
    if (mirrors)
        mirrors->SetMirror(id, true);
    choose(tShop.get(), ItemType::Mirror, carID, id);
    UpdateLocks();
}

void ControllSelection::reflect(TypeBuilder<ControllSelection>& b) {
    ENG_FIELD(b, choiceMarks);
    ENG_FIELD(b, choiceText);
    ENG_FIELD(b, noSensorHint);
    ENG_OP(b, SelectControl);
    ENG_OP(b, SetFalse);
}

void ControllSelection::start() {
    // show() indexes its name table without a check, so the saved value has to be brought within
    // kSchemes here.
    show(profile::readIndex(keys::ControlType(), kSchemes, "control scheme"));
}

void ControllSelection::SelectControl(int id) {
    // Refusing before any write keeps both the saved scheme and the marks as they were.
    if (id < 0 || id >= kSchemes) {
        LOG_WARN("controls: no control scheme %d; the choice stays as it was", id);
        return;
    }
    profile::write(keys::ControlType(), id);
    // Whatever way the player holds the phone now is straight ahead.
    if (id == vehicle::PlayerCarInput::Tilt)
        profile::write(keys::TiltCentre(), vehicle::TiltSteering::angleNow(InputApi::state()));
    show(id);
}

void ControllSelection::show(int id) {
    // Indexed by scheme id. Raising kSchemes without adding a name would leave a null entry here.
    static const char* const kNames[kSchemes] = {"STEERING WHEEL", "ARROW BUTTONS", "TILT THE PHONE"};
    // Exactly one mark is lit if the list covers the id: id 1 of three gives off, on, off.
    for (size_t i = 0; i < choiceMarks.size(); ++i)
        profile::setActive(choiceMarks[i].get(), int(i) == id);
    if (choiceText)
        profile::UiFields::setText(choiceText.get(), kNames[id]);
    // Reevaluated on each choice, so changing from tilt to another scheme hides the hint again.
    if (noSensorHint)
        profile::setActive(noSensorHint.get(), id == vehicle::PlayerCarInput::Tilt &&
                                                   !vehicle::TiltSteering::hasReading(InputApi::state()));
}

void ControllSelection::SetFalse(GameObject* target) {
    profile::setActive(target, false);
}

} // namespace garage
