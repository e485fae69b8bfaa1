#include "garage/TuningParts.h"

#include "garage/GarageUi.h"
#include "platform/core/GameObject.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

using namespace eng;

namespace garage {

// Obj is the record's own member name, so each single-object record registers its object under a
// different field name. The wheel record has four objects and is written out separately.
#define GARAGE_PART_REFLECT(Record, Obj)                                                                     \
    void Record::reflect(RecordBuilder<Record>& b) {                                                         \
        ENG_FIELD(b, Obj);                                                                                   \
        ENG_FIELD(b, Price);                                                                                 \
        ENG_FIELD(b, unlocked);                                                                              \
    }
GARAGE_PART_REFLECT(FrontBumperParts, FrontBumper)
GARAGE_PART_REFLECT(RearBumperParts, RearBumper)
GARAGE_PART_REFLECT(SideSkirtParts, SideSkirt)
GARAGE_PART_REFLECT(HoodsParts, Hood)
GARAGE_PART_REFLECT(RoofsParts, Roof)
GARAGE_PART_REFLECT(SpoilersParts, Spoiler)
#undef GARAGE_PART_REFLECT

void WheelsParts::reflect(RecordBuilder<WheelsParts>& b) {
    ENG_FIELD(b, WheelFR);
    ENG_FIELD(b, WheelRR);
    ENG_FIELD(b, WheelFL);
    ENG_FIELD(b, WheelRL);
    ENG_FIELD(b, Price);
    ENG_FIELD(b, unlocked);
}

void TuningCars::reflect(RecordBuilder<TuningCars>& b) {
    ENG_FIELD(b, CarName);
    ENG_FIELD(b, FrontBumpers);
    ENG_FIELD(b, RearBumpers);
    ENG_FIELD(b, SideSkirts);
    ENG_FIELD(b, Hoods);
    ENG_FIELD(b, Roofs);
    ENG_FIELD(b, spoilers);
    ENG_FIELD(b, Wheels);
}

// A category outside 0..6 never runs the lambda, so the count stays 0, the same as for an empty
// list.
int TuningCars::partCount(int category) {
    int n = 0;
    withCategory(category, [&](auto& list) { n = int(list.size()); });
    return n;
}

// Returns the address of the member itself, so callers both read and change the selection through
// it. Loops bounded by kTuningCategories can dereference it directly; a category from elsewhere
// needs a null test.
int* TuningSelection::selected(int category) {
    switch (category) {
    case 0:
        return &FrontBumperSelected;
    case 1:
        return &RearBumperSelected;
    case 2:
        return &SideSkirtSelected;
    case 3:
        return &HoodSelected;
    case 4:
        return &RoofSelected;
    case 5:
        return &SpoilerSelected;
    case 6:
        return &WheelSelected;
    default:
        return nullptr;
    }
}

void TuningSelection::loadFitted(TuningCars& car, int carNumber) {
    for (int c = 0; c < kTuningCategories; ++c) {
        profile::IntKey key = profile::keys::KitPartFitted(carNumber, c);
        int v = profile::read(key);
        int n = car.partCount(c);
        *selected(c) = n > 0 ? clampIndex(v, n, key.name.c_str()) : v;
    }
}

void TuningSelection::showParts(TuningCars& car) {
    for (int c = 0; c < kTuningCategories; ++c) {
        int shown = *selected(c);
        car.withCategory(c, [&](auto& list) {
            // Hiding everything before showing one part means the result does not depend on what
            // was visible earlier, and an object used by two parts ends up visible if either is
            // selected.
            for (auto& part : list)
                for (GameObject* go : part.objects())
                    profile::setActive(go, false);
            // An index outside the list leaves the whole category hidden.
            if (shown >= 0 && shown < int(list.size()))
                for (GameObject* go : list[size_t(shown)].objects())
                    profile::setActive(go, true);
        });
    }
}

} // namespace garage
