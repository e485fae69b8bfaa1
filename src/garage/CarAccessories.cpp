/*
 * Switches the objects of a car model so that the fitted accessories show. Each holder reads its
 * index from the profile once, in start(), keyed by carID, and later changes come through its Set
 * methods. A rim set is a group of objects switched together, while spoilers and mirrors are lists
 * from which showOneOf() picks a single entry.
 */
#include "garage/CarAccessories.h"

#include "garage/GarageUi.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

using namespace eng;
namespace keys = profile::keys;

namespace garage {

namespace {
// A fitted index beyond the list is clamped (with a log line); an empty list shows nothing.
int fittedIndex(const profile::IntKey& key, int count) {
    int v = profile::read(key);
    // With an empty list there is no index to clamp to; v passes through and showOneOf() finds no
    // entry for it.
    return count > 0 ? clampIndex(v, count, key.name.c_str()) : v;
}
} // namespace

void showOneOf(ObjectList& list, int id, bool state) {
    // Everything goes off first, so an id outside the list leaves nothing showing.
    for (auto& go : list)
        profile::setActive(go.get(), false);
    if (id >= 0 && id < int(list.size()))
        profile::setActive(list[size_t(id)].get(), state);
}

void T_Rings::reflect(TypeBuilder<T_Rings>& b) {
    ENG_FIELD(b, carID);
    ENG_FIELD(b, Ring_0);
    ENG_FIELD(b, Ring_1);
    ENG_FIELD(b, Ring_2);
    ENG_FIELD(b, Ring_3);
    ENG_FIELD(b, Ring_4);
    ENG_FIELD(b, Ring_5);
    ENG_FIELD(b, Ring_6);
    ENG_FIELD(b, Ring_7);
    ENG_FIELD(b, Ring_8);
    ENG_FIELD(b, Ring_9);
    ENG_FIELD(b, Ring_10);
}

ObjectList* T_Rings::ring(int id) {
    // The position in this array is the set's id, so the order, the array size and the range test
    // below must change together.
    ObjectList* sets[11] = {&Ring_0, &Ring_1, &Ring_2, &Ring_3, &Ring_4, &Ring_5,
                            &Ring_6, &Ring_7, &Ring_8, &Ring_9, &Ring_10};
    return id >= 0 && id <= 10 ? sets[id] : nullptr;
}

void T_Rings::SetRing(int id, bool state) {
    if (ObjectList* set = ring(id))
        for (auto& go : *set)
            profile::setActive(go.get(), state);
}

void T_Rings::ShowOnly(int id) {
    for (int i = 0; i <= 5; ++i)
        SetRing(i, false);
    // Has to follow the loop, which has just switched off an id from 0 to 5.
    SetRing(id, true);
}

void T_Rings::start() {
    int v = profile::read(keys::ShopItemFitted(carID, profile::ShopItem::Ring));
    // Caught before ShowOnly(), which would hide sets 0 to 5 for such an id and then show nothing
    // in their place.
    if (v < 0 || v > 10) {
        LOG_WARN("%dRingID: rim set %d does not exist; showing set 0", carID, v);
        v = 0;
    }
    ShowOnly(v);
}

void T_Spoiler::reflect(TypeBuilder<T_Spoiler>& b) {
    ENG_FIELD(b, carID);
    ENG_FIELD(b, Spoilers);
}

void T_Spoiler::SetSpoiler(int id, bool state) {
    showOneOf(Spoilers, id, state);
}

void T_Spoiler::start() {
    SetSpoiler(fittedIndex(keys::ShopItemFitted(carID, profile::ShopItem::Spoiler), int(Spoilers.size())),
               true);
}

void T_Mirror::reflect(TypeBuilder<T_Mirror>& b) {
    ENG_FIELD(b, carID);
    ENG_FIELD(b, Mirrors);
}

void T_Mirror::SetMirror(int id, bool state) {
    showOneOf(Mirrors, id, state);
}

void T_Mirror::start() {
    SetMirror(fittedIndex(keys::ShopItemFitted(carID, profile::ShopItem::Mirror), int(Mirrors.size())), true);
}

} // namespace garage
