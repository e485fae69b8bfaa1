#pragma once
// The body-kit catalogue shared by the tuning screen and the car-side loaders:
// one record type per category, one list of each per car.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace garage {

#define GARAGE_PART_RECORD(Record, Obj)                                                                      \
    struct Record {                                                                                          \
        eng::Ref<eng::GameObject> Obj;                                                                       \
        int Price = 0;                                                                                       \
        bool unlocked = false;                                                                               \
        std::vector<eng::GameObject*> objects() const { return {Obj.get()}; }                                \
        static void reflect(eng::RecordBuilder<Record>& b);                                                  \
    };
GARAGE_PART_RECORD(FrontBumperParts, FrontBumper)
GARAGE_PART_RECORD(RearBumperParts, RearBumper)
GARAGE_PART_RECORD(SideSkirtParts, SideSkirt)
GARAGE_PART_RECORD(HoodsParts, Hood)
GARAGE_PART_RECORD(RoofsParts, Roof)
GARAGE_PART_RECORD(SpoilersParts, Spoiler)
#undef GARAGE_PART_RECORD

struct WheelsParts {
    eng::Ref<eng::GameObject> WheelFR, WheelRR, WheelFL, WheelRL;
    int Price = 0;
    bool unlocked = false;
    // Shown in this order.
    std::vector<eng::GameObject*> objects() const {
        return {WheelFL.get(), WheelFR.get(), WheelRL.get(), WheelRR.get()};
    }
    static void reflect(eng::RecordBuilder<WheelsParts>& b);
};

inline constexpr int kTuningCategories = 7;

struct TuningCars {
    std::string CarName;
    std::vector<FrontBumperParts> FrontBumpers;
    std::vector<RearBumperParts> RearBumpers;
    std::vector<SideSkirtParts> SideSkirts;
    std::vector<HoodsParts> Hoods;
    std::vector<RoofsParts> Roofs;
    std::vector<SpoilersParts> spoilers;
    std::vector<WheelsParts> Wheels;
    static void reflect(eng::RecordBuilder<TuningCars>& b);

    // Calls f with the part list of category 0..6; other categories call nothing.
    template <class F> void withCategory(int category, F&& f) {
        switch (category) {
        case 0:
            f(FrontBumpers);
            break;
        case 1:
            f(RearBumpers);
            break;
        case 2:
            f(SideSkirts);
            break;
        case 3:
            f(Hoods);
            break;
        case 4:
            f(Roofs);
            break;
        case 5:
            f(spoilers);
            break;
        case 6:
            f(Wheels);
            break;
        default:
            break;
        }
    }
    int partCount(int category);
};

// Key texts per category index.

// The seven shown-part indices, one per category, as the tuning screen and
// the loaders all carry them.
class TuningSelection : public eng::Component {
  public:
    int FrontBumperSelected = 0, RearBumperSelected = 0, SideSkirtSelected = 0, HoodSelected = 0,
        RoofSelected = 0, SpoilerSelected = 0, WheelSelected = 0;

    // Null for a category outside 0..6.
    int* selected(int category);
    // Reads every category's fitted index of car `carNumber` (clamped to its list).
    void loadFitted(TuningCars& car, int carNumber);
    // For each category: hide all its parts, then show the selected one.
    void showParts(TuningCars& car);

  protected:
    // Member pointers of this base, named as each derived type registers them.
    template <class C> static void reflectSelection(eng::TypeBuilder<C>& b) {
        b.field("FrontBumperSelected", static_cast<int C::*>(&TuningSelection::FrontBumperSelected));
        b.field("RearBumperSelected", static_cast<int C::*>(&TuningSelection::RearBumperSelected));
        b.field("SideSkirtSelected", static_cast<int C::*>(&TuningSelection::SideSkirtSelected));
        b.field("HoodSelected", static_cast<int C::*>(&TuningSelection::HoodSelected));
        b.field("RoofSelected", static_cast<int C::*>(&TuningSelection::RoofSelected));
        b.field("SpoilerSelected", static_cast<int C::*>(&TuningSelection::SpoilerSelected));
        b.field("WheelSelected", static_cast<int C::*>(&TuningSelection::WheelSelected));
    }
};

} // namespace garage
