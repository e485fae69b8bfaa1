/*
 * Runs the upgrade screen: the player picks a category (0 engine, 1 turbo, 2 brake) and a level,
 * then buys or fits it. Load() fills the shown levels and bought marks from the profile, and the
 * buttons change those fields and write purchases and fittings back. update() follows the car
 * chosen in CarSelector and redraws money, price, buttons and sliders from the same fields each
 * frame. Two car records are involved: `car` here holds base figures and levels, while
 * CarSelector's record holds the figures now in force.
 */
#include "garage/PerformanceTuning.h"

#include <algorithm>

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

namespace {
// Load() and FitPerformance() use categories 0, 1 and 2 next to Upgrade::Engine, Turbo and Brake,
// so the enum must keep those values in that order. Otherwise a stat would be written under one
// upgrade and read back under another.
profile::Upgrade upgrade(int category) {
    return static_cast<profile::Upgrade>(std::clamp(category, 0, 2));
}
} // namespace

void Engine::reflect(RecordBuilder<Engine>& b) {
    ENG_FIELD(b, price);
    ENG_FIELD(b, HP);
    ENG_FIELD(b, Bought);
}
void Turbo::reflect(RecordBuilder<Turbo>& b) {
    ENG_FIELD(b, price);
    ENG_FIELD(b, NM);
    ENG_FIELD(b, Bought);
}
void Brake::reflect(RecordBuilder<Brake>& b) {
    ENG_FIELD(b, price);
    ENG_FIELD(b, BNM);
    ENG_FIELD(b, Bought);
}

void PerformanceTuning::Cars::reflect(RecordBuilder<Cars>& b) {
    ENG_FIELD(b, CarName);
    ENG_FIELD(b, CarEngine);
    ENG_FIELD(b, CarTurbo);
    ENG_FIELD(b, CarBrake);
    ENG_FIELD(b, Torque);
    ENG_FIELD(b, HorsePower);
    ENG_FIELD(b, BrakeTorque);
}

void PerformanceTuning::reflect(TypeBuilder<PerformanceTuning>& b) {
    ENG_FIELD(b, car);
    ENG_FIELD(b, LevelText);
    ENG_FIELD(b, PerformancePrice);
    ENG_FIELD(b, Buy);
    ENG_FIELD(b, Fit);
    ENG_FIELD(b, NotMoney);
    ENG_FIELD(b, CarTorqueUI);
    ENG_FIELD(b, CarHpUI);
    ENG_FIELD(b, CarBrakeUI);
    ENG_FIELD(b, CategorySelected);
    ENG_FIELD(b, CategoryImage);
    ENG_FIELD(b, CategoryImageUI);
    ENG_FIELD(b, NextCategoryImageUI);
    ENG_FIELD(b, PreviuosCategoryImageUI);
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, BuySound);
    ENG_FIELD(b, NotMoneySound);
    ENG_FIELD(b, FitSound);
    ENG_FIELD(b, FSTP).indexInto("FitSound");
    ENG_FIELD(b, CarSelectorScript).runtime();
    ENG_FIELD(b, CarSelected).runtime();
    ENG_FIELD(b, PreviousCarSelected).runtime();
    ENG_FIELD(b, EngineLevelSelected);
    ENG_FIELD(b, TurboLevelSelected);
    ENG_FIELD(b, BrakeLevelSelected);
    ENG_FIELD(b, Money);
    ENG_FIELD(b, MoneyText);
    ENG_FIELD(b, Blur);
    ENG_OP(b, NextCategory);
    ENG_OP(b, PreviousCategory);
    ENG_OP(b, NextLevel);
    ENG_OP(b, PreviousLevel);
    ENG_OP(b, BuyPerformance);
    ENG_OP(b, FitPerformance);
    ENG_OP(b, NotMoneyBack);
    ENG_OP(b, Load);
}

// The index comes from CarSelector, so `car` must list the cars in the selector's order. Null
// means the index has no entry here, and callers have to test for it. The pointer goes stale if
// `car` is resized.
PerformanceTuning::Cars* PerformanceTuning::currentCar() {
    if (CarSelected < 0 || CarSelected >= int(car.size()))
        return nullptr;
    return &car[size_t(CarSelected)];
}

// Gives the field itself, so callers can both read and change the level. CategorySelected runs
// over the category images, so an index past 2 is possible; it yields null here and a count of 0
// in levelCount(), and callers then do nothing.
int* PerformanceTuning::shownLevel(int category) {
    switch (category) {
    case 0:
        return &EngineLevelSelected;
    case 1:
        return &TurboLevelSelected;
    case 2:
        return &BrakeLevelSelected;
    default:
        return nullptr;
    }
}

int PerformanceTuning::levelCount(int category) {
    Cars* s = currentCar();
    if (!s)
        return 0;
    switch (category) {
    case 0:
        return int(s->CarEngine.size());
    case 1:
        return int(s->CarTurbo.size());
    case 2:
        return int(s->CarBrake.size());
    default:
        return 0;
    }
}

// Levels count from 0 inside and from 1 on screen: index 2 reads "Level 3".
void PerformanceTuning::showLevelText() {
    if (int* lvl = shownLevel(CategorySelected))
        UiFields::setText(LevelText.get(), "Level " + std::to_string(*lvl + 1));
}

void PerformanceTuning::start() {
    CarSelectorScript = getComponent<CarSelector>();
    AuSource = getComponent<AudioSource>();
    // Both are set together so that the first update() sees no change of car; the explicit Load()
    // below does the first fill.
    if (CarSelectorScript)
        CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    Load();
}

void PerformanceTuning::Load() {
    Cars* s = currentCar();
    if (!s)
        return;
    for (int c = 0; c < 3; ++c) {
        // The fitted level is keyed by the car's index, the bought marks and stats by its name.
        // Reordering the list therefore affects the first, and renaming a car affects the others.
        profile::IntKey fitted = keys::UpgradeFitted(CarSelected, upgrade(c));
        int stored = profile::read(fitted);
        // A saved level may lie past a list that is now shorter: 5 with three levels becomes 2. An
        // empty list shows level 0 and never reaches clampIndex().
        int count = levelCount(c);
        *shownLevel(c) = count > 0 ? clampIndex(stored, count, fitted.name.c_str()) : 0;
        // Generic because the three level lists hold different types that share only the use of a
        // Bought field here.
        auto mark = [&](auto& levels) {
            for (size_t k = 0; k < levels.size(); ++k)
                levels[k].Bought =
                    profile::holds(keys::UpgradeBought(s->CarName, upgrade(c), int(k)), profile::kUnlocked);
        };
        if (c == 0)
            mark(s->CarEngine);
        else if (c == 1)
            mark(s->CarTurbo);
        else
            mark(s->CarBrake);
    }
    showLevelText();
    CarSelector::Cars* sel = CarSelectorScript ? CarSelectorScript->current() : nullptr;
    // FitPerformance() saves these figures under the car's name. Putting them in the selector's
    // record lets update() show them on the sliders.
    if (sel) {
        sel->HorsePower =
            profile::read(keys::UpgradeStat(s->CarName, profile::Upgrade::Engine, sel->HorsePower));
        sel->Torque = profile::read(keys::UpgradeStat(s->CarName, profile::Upgrade::Turbo, sel->Torque));
        sel->BrakeTorque =
            profile::read(keys::UpgradeStat(s->CarName, profile::Upgrade::Brake, sel->BrakeTorque));
    }
}

void PerformanceTuning::update() {
    if (CarSelectorScript) {
        CarSelected = CarSelectorScript->CarSelected;
        // Reloads only on a change of car, since Load() resets the shown levels to the fitted ones
        // and would undo the player's browsing if it ran each frame.
        if (CarSelected != PreviousCarSelected) {
            PreviousCarSelected = CarSelected;
            Load();
        }
    }
    Money = profile::read(keys::Money().orMissing(Money));
    UiFields::setText(MoneyText.get(), moneyText(Money));
    Cars* s = currentCar();
    int* lvl = shownLevel(CategorySelected);
    // The range test guards the indexing below. When the category has no such level, the price and
    // both buttons keep their last state.
    if (s && lvl && *lvl >= 0 && *lvl < levelCount(CategorySelected)) {
        size_t k = size_t(*lvl);
        bool bought = CategorySelected == 0   ? s->CarEngine[k].Bought
                      : CategorySelected == 1 ? s->CarTurbo[k].Bought
                                              : s->CarBrake[k].Bought;
        int price = CategorySelected == 0   ? s->CarEngine[k].price
                    : CategorySelected == 1 ? s->CarTurbo[k].price
                                            : s->CarBrake[k].price;
        // Buy and Fit exclude each other: an unbought level shows its price and Buy, a bought one
        // an empty price and Fit.
        UiFields::setText(PerformancePrice.get(), bought ? "" : moneyText(price));
        profile::setActive(Buy.get(), !bought);
        profile::setActive(Fit.get(), bought);
    }
    if (CarSelector::Cars* sel = CarSelectorScript ? CarSelectorScript->current() : nullptr) {
        UiFields::setSliderValue(CarTorqueUI.get(), sel->Torque);
        UiFields::setSliderValue(CarHpUI.get(), sel->HorsePower);
        UiFields::setSliderValue(CarBrakeUI.get(), sel->BrakeTorque);
    }
}

void PerformanceTuning::showCategoryIcons() {
    int n = int(CategoryImage.size());
    if (n == 0)
        return;
    // Clamping repeats the last image when there are fewer images than categories. It needs n of
    // at least 1, hence the early return.
    auto icon = [&](int i) { return CategoryImage[size_t(std::clamp(i, 0, n - 1))]; };
    UiFields::setSprite(CategoryImageUI.get(), icon(CategorySelected));
    // The screen has three categories: the next icon wraps after the third.
    int next = CategorySelected + 1 > 2 ? 0 : CategorySelected + 1;
    // With three images, category 0 shows 1 as next and 2 as previous; category 2 shows 0 and 1.
    int prev = CategorySelected - 1 < 0 ? n - 1 : CategorySelected - 1;
    UiFields::setSprite(NextCategoryImageUI.get(), icon(next));
    UiFields::setSprite(PreviuosCategoryImageUI.get(), icon(prev));
}

void PerformanceTuning::NextCategory() {
    playClip(AuSource.get(), ButtonSound);
    int n = int(CategoryImage.size());
    CategorySelected = CategorySelected + 1 >= n ? 0 : CategorySelected + 1;
    showCategoryIcons();
    showLevelText();
}

void PerformanceTuning::PreviousCategory() {
    playClip(AuSource.get(), ButtonSound);
    // Going back from 0 lands on the last image, or stays at 0 when there are none.
    int n = int(CategoryImage.size());
    CategorySelected = CategorySelected - 1 < 0 ? (n > 0 ? n - 1 : 0) : CategorySelected - 1;
    showCategoryIcons();
    showLevelText();
}

// Changes only the level on show and saves nothing; the next update() brings price and buttons in
// line. With three levels, 2 + 1 wraps to 0 and 0 - 1 wraps to 2. An empty list returns before
// there is anything to wrap.
void PerformanceTuning::stepLevel(int delta) {
    playClip(AuSource.get(), ButtonSound);
    int* lvl = shownLevel(CategorySelected);
    int n = levelCount(CategorySelected);
    if (!lvl || n <= 0)
        return;
    int v = *lvl + delta;
    *lvl = wrapIndex(v, n);
    showLevelText();
}

void PerformanceTuning::NextLevel() {
    stepLevel(+1);
}

void PerformanceTuning::PreviousLevel() {
    stepLevel(-1);
}

// Buying unlocks a level but does not fit it; that takes a separate FitPerformance().
void PerformanceTuning::BuyPerformance() {
    Cars* s = currentCar();
    int* lvl = shownLevel(CategorySelected);
    if (!s || !lvl || *lvl < 0 || *lvl >= levelCount(CategorySelected))
        return;
    size_t k = size_t(*lvl);
    int c = CategorySelected;
    int price = c == 0 ? s->CarEngine[k].price : c == 1 ? s->CarTurbo[k].price : s->CarBrake[k].price;
    // Reads the balance again so the charge starts from the stored amount and not from the last
    // frame's copy.
    Money = profile::read(keys::Money().orMissing(Money));
    // The unlock goes into the same call as the charge, so the code here never writes one without
    // the other.
    profile::Charge paid = profile::purchase(
        keys::Money(), Money, price,
        profile::WriteSet().set(keys::UpgradeBought(s->CarName, upgrade(c), int(k)), profile::kUnlocked),
        "an upgrade");
    if (!paid.paid()) {
        profile::setActive(NotMoney.get(), true);
        setBlur(Blur.get(), true);
        playClip(AuSource.get(), NotMoneySound);
        return;
    }
    // The balance and the Bought mark are updated in memory too, because update() reads the mark
    // from there and Load() does not run after a purchase.
    Money = paid.balance;
    (c == 0 ? s->CarEngine[k].Bought : c == 1 ? s->CarTurbo[k].Bought : s->CarBrake[k].Bought) = true;
    profile::setActive(Buy.get(), false);
    profile::setActive(Fit.get(), true);
    playClip(AuSource.get(), BuySound);
}

void PerformanceTuning::FitPerformance() {
    if (!FitSound.empty()) {
        // FSTP is a plain field that may not match the list, so it is clamped before indexing.
        // Each fitting then moves on one sound: 0, 1, 2, 0 with three of them.
        FSTP = clampIndex(FSTP, int(FitSound.size()), "PerformanceTuning.FSTP");
        playClip(AuSource.get(), FitSound[size_t(FSTP)]);
        FSTP = FSTP + 1 >= int(FitSound.size()) ? 0 : FSTP + 1;
    }
    Cars* s = currentCar();
    int* lvl = shownLevel(CategorySelected);
    if (!s || !lvl || *lvl < 0 || *lvl >= levelCount(CategorySelected))
        return;
    size_t k = size_t(*lvl);
    int c = CategorySelected;
    profile::write(keys::UpgradeFitted(CarSelected, upgrade(c)), *lvl);
    // The fitted level also reaches the car in the levels, so an upgrade drives.
    profile::write(keys::DriveLevel(upgrade(c), CarSelected), *lvl);
    CarSelector::Cars* sel = CarSelectorScript ? CarSelectorScript->current() : nullptr;
    // Adds to the base figure in `car`, not to the selector's current one, so fittings do not pile
    // up. With base 200, a level of 50 gives 250, and changing to a level of 80 gives 280, not
    // 330.
    float stat = c == 0   ? s->HorsePower + s->CarEngine[k].HP
                 : c == 1 ? s->Torque + s->CarTurbo[k].NM
                          : s->BrakeTorque + s->CarBrake[k].BNM;
    if (sel)
        (c == 0 ? sel->HorsePower : c == 1 ? sel->Torque : sel->BrakeTorque) = stat;
    // Saved as the finished total, so Load() can restore it without adding the level again.
    profile::write(keys::UpgradeStat(s->CarName, upgrade(c), stat), stat);
}

void PerformanceTuning::NotMoneyBack() {
    playClip(AuSource.get(), ButtonSound);
    setBlur(Blur.get(), false);
}

} // namespace garage
