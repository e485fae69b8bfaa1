/*
 * Previews and stores the suspension settings of the car chosen in CarSelector. Load() reads six
 * values from the profile and poses the model with them. The Set methods change one value, and the
 * apply methods behind them move the parts at once, but nothing is saved until Back() writes all
 * six. Changing cars reloads the values, so edits made without Back() are lost.
 */
#include "garage/DetailsTuning1.h"

#include "garage/CarSelector.h"
#include "garage/GarageUi.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

using namespace eng;

namespace garage {

namespace {
// i is cast straight to the enum, so the arrays in Load() and Back() must list their values in the
// order of profile::Suspension.
profile::FloatKey suspensionKey(const std::string& carName, int i) {
    return profile::keys::SuspensionValue(carName, static_cast<profile::Suspension>(i));
}

// Does nothing for a null transform, so a record may leave parts unassigned.
void place(Transform* t, const Vec3& p) {
    if (t)
        t->setLocalPosition(p);
}
void turn(Transform* t, float yDeg) {
    // Replaces the whole local rotation; a tilt about x or z set in the scene is lost.
    if (t)
        t->setLocalRotation(Quat::euler(0, yDeg, 0));
}
} // namespace

void DetailsTuning1::Cars::reflect(RecordBuilder<Cars>& b) {
    ENG_FIELD(b, name);
    ENG_FIELD(b, WheelFL);
    ENG_FIELD(b, WheelFR);
    ENG_FIELD(b, WheelRL);
    ENG_FIELD(b, WheelRR);
    ENG_FIELD(b, Body);
    ENG_FIELD(b, Tuning);
    ENG_FIELD(b, StockWheelFL);
    ENG_FIELD(b, StockWheelFR);
    ENG_FIELD(b, StockWheelRL);
    ENG_FIELD(b, StockWheelRR);
    ENG_FIELD(b, StockBody);
    ENG_FIELD(b, StockTuning);
}

void DetailsTuning1::reflect(TypeBuilder<DetailsTuning1>& b) {
    ENG_FIELD(b, car);
    ENG_FIELD(b, CarSelectorScript).runtime();
    ENG_FIELD(b, CarSelected).runtime();
    ENG_FIELD(b, PreviousCarSelected).runtime();
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, FrontCamber);
    ENG_FIELD(b, BackCamber);
    ENG_FIELD(b, FrontOffset);
    ENG_FIELD(b, BackOffset);
    ENG_FIELD(b, FrontHeight);
    ENG_FIELD(b, BackHeight);
    ENG_OP(b, SetFrontCamber);
    ENG_OP(b, SetBackCamber);
    ENG_OP(b, SetFrontOffSet);
    ENG_OP(b, SetBackOffSet);
    ENG_OP(b, SetFrontHeight);
    ENG_OP(b, SetBackHeight);
    ENG_OP(b, Back);
    ENG_OP(b, Load);
}

// Indexes this component's own list with the selector's number, so the two lists need the same car
// order.
DetailsTuning1::Cars* DetailsTuning1::currentCar() {
    if (CarSelected < 0 || CarSelected >= int(car.size()))
        return nullptr;
    return &car[size_t(CarSelected)];
}

void DetailsTuning1::applyFrontCamber() {
    if (Cars* c = currentCar()) {
        // Opposite signs mirror the two sides: a value of 5 turns the left wheel by 5 degrees and
        // the right one by -5.
        turn(c->WheelFL, FrontCamber);
        turn(c->WheelFR, -FrontCamber);
    }
}

void DetailsTuning1::applyBackCamber() {
    if (Cars* c = currentCar()) {
        turn(c->WheelRL, BackCamber);
        turn(c->WheelRR, -BackCamber);
    }
}

void DetailsTuning1::applyFrontOffset() {
    if (Cars* c = currentCar()) {
        // Measured from the stock position, not the present one, so repeated calls do not add up.
        // With stock x at -0.8 and an offset of 0.1 the wheel stands at -0.7, however often the
        // value is set.
        place(c->WheelFL, c->StockWheelFL + Vec3{FrontOffset, 0, 0});
        place(c->WheelFR, c->StockWheelFR - Vec3{FrontOffset, 0, 0});
    }
}

void DetailsTuning1::applyBackOffset() {
    if (Cars* c = currentCar()) {
        place(c->WheelRL, c->StockWheelRL + Vec3{BackOffset, 0, 0});
        place(c->WheelRR, c->StockWheelRR - Vec3{BackOffset, 0, 0});
    }
}

void DetailsTuning1::applyFrontHeight() {
    if (Cars* c = currentCar()) {
        // Body and Tuning rise by the same amount and stay together, while the wheels keep their
        // place.
        place(c->Body, c->StockBody + Vec3{0, FrontHeight, 0});
        place(c->Tuning, c->StockTuning + Vec3{0, FrontHeight, 0});
    }
}

void DetailsTuning1::start() {
    CarSelectorScript = getComponent<CarSelector>();
    AuSource = getComponent<AudioSource>();
    // If CarSelector moves to its saved car after this point, update() notices the different index
    // and loads again.
    if (CarSelectorScript)
        CarSelected = PreviousCarSelected = CarSelectorScript->CarSelected;
    Load();
}

void DetailsTuning1::update() {
    if (!CarSelectorScript)
        return;
    CarSelected = CarSelectorScript->CarSelected;
    if (CarSelected != PreviousCarSelected) {
        PreviousCarSelected = CarSelected;
        Load();
    }
}

void DetailsTuning1::Load() {
    Cars* c = currentCar();
    if (!c)
        return;
    // Pointers to the fields let one loop fill them. The order must match the array in Back(), or
    // a value would be saved under one key and read back into another field.
    float* values[6] = {&FrontCamber, &BackCamber, &FrontOffset, &BackOffset, &FrontHeight, &BackHeight};
    for (int i = 0; i < 6; ++i)
        *values[i] = profile::read(suspensionKey(c->name, i));
    // The model still has the pose from its last edit, so each value is applied again, zeros
    // included.
    applyFrontCamber();
    applyBackCamber();
    applyFrontOffset();
    applyBackOffset();
    applyFrontHeight();
}

// Changes the field and the model but not the profile, so it can be called repeatedly while a
// value is being adjusted.
void DetailsTuning1::SetFrontCamber(float Fcam) {
    FrontCamber = Fcam;
    applyFrontCamber();
}
void DetailsTuning1::SetBackCamber(float Bcam) {
    BackCamber = Bcam;
    applyBackCamber();
}
void DetailsTuning1::SetFrontOffSet(float Fset) {
    FrontOffset = Fset;
    applyFrontOffset();
}
void DetailsTuning1::SetBackOffSet(float Bset) {
    BackOffset = Bset;
    applyBackOffset();
}
void DetailsTuning1::SetFrontHeight(float Fhei) {
    FrontHeight = Fhei;
    applyFrontHeight();
}
// Stored and restored; the rear of the garage model has no separate holder to lift.
void DetailsTuning1::SetBackHeight(float Bhei) {
    BackHeight = Bhei;
}

void DetailsTuning1::Back() {
    playClip(AuSource.get(), ButtonSound);
    Cars* c = currentCar();
    if (!c)
        return;
    // Saves the complete set, including values that were not touched since Load().
    const float values[6] = {FrontCamber, BackCamber, FrontOffset, BackOffset, FrontHeight, BackHeight};
    for (int i = 0; i < 6; ++i)
        profile::write(suspensionKey(c->name, i), values[i]);
}

} // namespace garage
