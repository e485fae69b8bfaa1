#include "garage/TuningController.h"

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

void TuningController::reflect(TypeBuilder<TuningController>& b) {
    ENG_FIELD(b, TuningCar);
    ENG_FIELD(b, CarSelectorScript).runtime();
    ENG_FIELD(b, TuningCarSelected).runtime();
    ENG_FIELD(b, PreviousTuningCarSelected).runtime();
    ENG_FIELD(b, CategorySelected);
    ENG_FIELD(b, CategoryImage);
    ENG_FIELD(b, CategoryImageUI);
    reflectSelection(b);
    ENG_FIELD(b, Money);
    ENG_FIELD(b, MoneyText);
    ENG_FIELD(b, Locked);
    ENG_FIELD(b, PartPrice);
    ENG_FIELD(b, Buy);
    ENG_FIELD(b, Fit);
    ENG_FIELD(b, NotMoney);
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, BuySound);
    ENG_FIELD(b, NotMoneySound);
    ENG_FIELD(b, FitSound);
    ENG_FIELD(b, FSTP).indexInto("FitSound");
    ENG_FIELD(b, Blur);
    ENG_OP(b, NextTuningCategory);
    ENG_OP(b, PreviousTuningCategory);
    ENG_OP(b, NextTuningPart);
    ENG_OP(b, PreviousTuningPart);
    ENG_OP(b, BuyPart);
    ENG_OP(b, SelectTuningPart);
    ENG_OP(b, Back);
    ENG_OP(b, NotMoneyBack);
    ENG_OP(b, Load);
    ENG_OP(b, ShowParts);
}

// The pointer leads into the TuningCar vector, so it must not be kept across a change to that
// list. It is null for an empty list or an index outside it, and the callers test for that.
TuningCars* TuningController::currentCar() {
    if (TuningCarSelected < 0 || TuningCarSelected >= int(TuningCar.size()))
        return nullptr;
    return &TuningCar[size_t(TuningCarSelected)];
}

void TuningController::start() {
    CarSelectorScript = getComponent<CarSelector>();
    AuSource = getComponent<AudioSource>();
    // Both indices are set together so that the first update sees no car change and does not load
    // a second time.
    if (CarSelectorScript)
        TuningCarSelected = PreviousTuningCarSelected = CarSelectorScript->CarSelected;
    Load();
    ShowParts();
}

void TuningController::Load() {
    TuningCars* car = currentCar();
    if (!car)
        return;
    for (int c = 0; c < kTuningCategories; ++c) {
        car->withCategory(c, [&](auto& list) {
            for (size_t k = 0; k < list.size(); ++k)
                list[k].unlocked =
                    profile::holds(keys::KitPartBought(car->CarName, c, int(k)), profile::kUnlocked);
        });
    }
    loadFitted(*car, TuningCarSelected);
    ShowParts();
}

void TuningController::ShowParts() {
    if (TuningCars* car = currentCar())
        showParts(*car);
}

void TuningController::update() {
    if (CarSelectorScript) {
        TuningCarSelected = CarSelectorScript->CarSelected;
        if (TuningCarSelected != PreviousTuningCarSelected) {
            PreviousTuningCarSelected = TuningCarSelected;
            Load();
        }
    }
    Money = profile::read(keys::Money().orMissing(Money));
    UiFields::setText(MoneyText.get(), moneyText(Money));
    if (CategorySelected >= 0 && CategorySelected < int(CategoryImage.size()))
        UiFields::setSprite(CategoryImageUI.get(), CategoryImage[size_t(CategorySelected)]);
    TuningCars* car = currentCar();
    int* shown = selected(CategorySelected);
    if (!car || !shown)
        return;
    car->withCategory(CategorySelected, [&](auto& list) {
        if (*shown < 0 || *shown >= int(list.size()))
            return;
        auto& part = list[size_t(*shown)];
        UiFields::setText(Locked.get(), part.unlocked ? "Unloked" : "Locked");
        UiFields::setText(PartPrice.get(), part.unlocked ? "" : moneyText(part.Price));
        profile::setActive(Buy.get(), !part.unlocked);
        profile::setActive(Fit.get(), part.unlocked);
    });
}

void TuningController::NextTuningCategory() {
    playClip(AuSource.get(), ButtonSound);
    int n = int(CategoryImage.size());
    // The number of category images sets the cycle length. With 7 images, category 6 goes to 0;
    // with none, the index becomes 0.
    CategorySelected = CategorySelected + 1 >= n ? 0 : CategorySelected + 1;
}

void TuningController::PreviousTuningCategory() {
    playClip(AuSource.get(), ButtonSound);
    int n = int(CategoryImage.size());
    // Steps back with the same wrap: with 7 images, category 0 goes to 6. An empty image list
    // gives 0 rather than -1.
    CategorySelected = CategorySelected - 1 < 0 ? (n > 0 ? n - 1 : 0) : CategorySelected - 1;
}

void TuningController::stepPart(int delta) {
    playClip(AuSource.get(), ButtonSound);
    TuningCars* car = currentCar();
    int* shown = selected(CategorySelected);
    if (!car || !shown)
        return;
    int n = car->partCount(CategorySelected);
    if (n <= 0)
        return;
    // The raw step can leave the list by one, giving -1 or n, so it is passed through wrapIndex
    // with the list length before it becomes the shown index.
    int v = *shown + delta;
    *shown = wrapIndex(v, n);
    ShowParts();
}

void TuningController::NextTuningPart() {
    stepPart(+1);
}

void TuningController::PreviousTuningPart() {
    stepPart(-1);
}

void TuningController::BuyPart() {
    TuningCars* car = currentCar();
    int* shown = selected(CategorySelected);
    if (!car || !shown)
        return;
    int cat = CategorySelected;
    car->withCategory(cat, [&](auto& list) {
        if (*shown < 0 || *shown >= int(list.size()))
            return;
        auto& part = list[size_t(*shown)];
        Money = profile::read(keys::Money().orMissing(Money));
        profile::Charge paid = profile::purchase(
            keys::Money(), Money, part.Price,
            profile::WriteSet().set(keys::KitPartBought(car->CarName, cat, *shown), profile::kUnlocked),
            "a body-kit part");
        if (!paid.paid()) {
            profile::setActive(NotMoney.get(), true);
            setBlur(Blur.get(), true);
            playClip(AuSource.get(), NotMoneySound);
            return;
        }
        Money = paid.balance;
        part.unlocked = true;
        profile::setActive(Buy.get(), false);
        profile::setActive(Fit.get(), true);
        playClip(AuSource.get(), BuySound);
    });
}

void TuningController::SelectTuningPart() {
    if (!FitSound.empty()) {
        FSTP = clampIndex(FSTP, int(FitSound.size()), "TuningController.FSTP");
        playClip(AuSource.get(), FitSound[size_t(FSTP)]);
        FSTP = FSTP + 1 >= int(FitSound.size()) ? 0 : FSTP + 1;
    }
    if (int* shown = selected(CategorySelected))
        profile::write(keys::KitPartFitted(TuningCarSelected, CategorySelected), *shown);
}

// Returning to the stored state drops parts that were browsed but not fitted.
void TuningController::Back() {
    playClip(AuSource.get(), ButtonSound);
    Load();
}

// Removes the blur that BuyPart switches on when the money does not suffice.
void TuningController::NotMoneyBack() {
    playClip(AuSource.get(), ButtonSound);
    setBlur(Blur.get(), false);
}

} // namespace garage
