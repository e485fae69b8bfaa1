#include "paint/ChangeColor.h"

#include "garage/CarSelector.h"
#include "garage/GarageUi.h"
#include "paint/StoredPaint.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/RenderFields.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

using namespace eng;
using profile::store;
using profile::UiFields;

namespace paint {

void ChangeColor::reflect(TypeBuilder<ChangeColor>& b) {
    ENG_FIELD(b, Paint).runtime();
    ENG_FIELD(b, Mat);
    ENG_FIELD(b, R);
    ENG_FIELD(b, G);
    ENG_FIELD(b, B);
    ENG_FIELD(b, Glossiness);
    ENG_FIELD(b, Metallic);
    ENG_FIELD(b, Livery);
    ENG_FIELD(b, SelectedLivery);
    ENG_FIELD(b, Glass).runtime();
    ENG_FIELD(b, GMat);
    ENG_FIELD(b, gR);
    ENG_FIELD(b, gG);
    ENG_FIELD(b, gB);
    ENG_FIELD(b, gA);
    ENG_FIELD(b, Wheel1);
    ENG_FIELD(b, w1Mat);
    ENG_FIELD(b, w1R);
    ENG_FIELD(b, w1G);
    ENG_FIELD(b, w1B);
    ENG_FIELD(b, Wheel2);
    ENG_FIELD(b, w2Mat);
    ENG_FIELD(b, w2R);
    ENG_FIELD(b, w2G);
    ENG_FIELD(b, w2B);
    ENG_FIELD(b, neon).runtime();
    ENG_FIELD(b, Nmat);
    ENG_FIELD(b, nR);
    ENG_FIELD(b, nG);
    ENG_FIELD(b, nB);
    ENG_FIELD(b, Smoke);
    ENG_FIELD(b, Smat);
    ENG_FIELD(b, sR);
    ENG_FIELD(b, sG);
    ENG_FIELD(b, sB);
    ENG_FIELD(b, PlateMaterial);
    ENG_FIELD(b, Plates);
    ENG_FIELD(b, PlateIndex);
    ENG_FIELD(b, PlateTexts);
    ENG_FIELD(b, PlateTextValue);
    ENG_FIELD(b, DecalMaterial);
    ENG_FIELD(b, Decals);
    ENG_FIELD(b, DecalsIndex);
    ENG_FIELD(b, CompleteAlpha);
    ENG_FIELD(b, AuSource);
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, SprayLoadSound);
    ENG_FIELD(b, SectionText);
    ENG_FIELD(b, Section);
    ENG_FIELD(b, BodySection);
    ENG_FIELD(b, DetailsSection);
    ENG_FIELD(b, CarColorRed);
    ENG_FIELD(b, CarColorGreen);
    ENG_FIELD(b, CarColorBlue);
    ENG_FIELD(b, CarGloss);
    ENG_FIELD(b, CarMetal);
    ENG_FIELD(b, CarSelectorScript);
    ENG_FIELD(b, CarSelected);
    ENG_FIELD(b, PreviousCarSelected).runtime();
    ENG_FIELD(b, PlateTextInput);
    ENG_OP(b, SetR);
    ENG_OP(b, SetG);
    ENG_OP(b, SetB);
    ENG_OP(b, SetGloss);
    ENG_OP(b, SetMetal);
    ENG_OP(b, SetGlassR);
    ENG_OP(b, SetGlassG);
    ENG_OP(b, SetGlassB);
    ENG_OP(b, SetGlassA);
    ENG_OP(b, SetNeonR);
    ENG_OP(b, SetNeonG);
    ENG_OP(b, SetNeonB);
    ENG_OP(b, SetLivery);
    ENG_OP(b, PlateNext);
    ENG_OP(b, PlatePrevious);
    ENG_OP(b, PlateText);
    ENG_OP(b, decalNext);
    ENG_OP(b, decalPrevious);
    ENG_OP(b, NextSection);
    ENG_OP(b, PaintStart);
    ENG_OP(b, ConfirmColor);
    ENG_OP(b, LoadColor);
    ENG_OP(b, UpdateUI);
}

// The lists run parallel to the cars but may be shorter or have empty entries. Null covers both
// cases, and callers then skip the material.
Material* ChangeColor::carMaterial(const std::vector<MaterialPtr>& list) const {
    if (CarSelected < 0 || CarSelected >= static_cast<int>(list.size()))
        return nullptr;
    return list[CarSelected].get();
}

void ChangeColor::start() {
    // A selector that is already set wins over one on the same object. Without any selector,
    // CarSelected keeps its own value.
    if (!CarSelectorScript)
        CarSelectorScript = getComponent<garage::CarSelector>();
    if (CarSelectorScript)
        CarSelected = CarSelectorScript->CarSelected;
    // The fields must be loaded before UpdateUI copies them to the sliders.
    LoadColor();
    UpdateUI();
}

void ChangeColor::update() {
    if (CarSelectorScript)
        CarSelected = CarSelectorScript->CarSelected;
    // The load runs only on a change of car. Running it on each update would overwrite the colours
    // while the player is still editing them.
    if (CarSelected != PreviousCarSelected) {
        PreviousCarSelected = CarSelected;
        LoadColor();
        UpdateUI();
    }
    // The colours are rebuilt from the separate channel fields on each update, so an edit has to
    // change R, G or B; a value written straight to Paint lasts only until here. Paint and neon
    // are always opaque, and only glass carries an alpha.
    Paint = Color(R, G, B, 1);
    Glass = Color(gR, gG, gB, gA);
    neon = Color(nR, nG, nB, 1);
    // Only the selected car's materials are written, so the others keep their last look.
    if (Material* m = carMaterial(Mat)) {
        m->setColor("_Color", Paint);
        m->setFloat("_Glossiness", Glossiness);
        m->setFloat("_Metallic", Metallic);
    }
    if (Material* m = carMaterial(GMat))
        m->setColor("_Color", Glass);
    if (Material* m = carMaterial(Nmat))
        m->setColor("_Color", neon);
}

// Takes the whole stored paint in one read and then applies it piece by piece. Body, glass and
// neon colours reach their materials in the next update, while livery, plate and decal are applied
// here because update does not touch them.
void ChangeColor::LoadColor() {
    int c = CarSelected;
    StoredPaint p = StoredPaint::read(c);
    R = p.R;
    G = p.G;
    B = p.B;
    Glossiness = p.Glossiness;
    Metallic = p.Metallic;
    SelectedLivery = p.SelectedLivery;
    // A missing file or an index outside the list keeps whatever the body shows.
    if (Material* body = carMaterial(Mat))
        if (TexturePtr t = chosenLivery(c, SelectedLivery, Livery))
            body->setMainTexture(t);
    gR = p.gR;
    gG = p.gG;
    gB = p.gB;
    gA = p.gA;
    nR = p.nR;
    nG = p.nG;
    nB = p.nB;
    PlateIndex = p.PlateIndex;
    // Needs PlateIndex to be set already, since it reads the field and not the stored record.
    applyPlate();
    PlateTextValue = p.PlateText;
    // The input box and the car's plate both get the stored text, so typing continues from what
    // the plate shows.
    UiFields::setInputText(PlateTextInput.get(), PlateTextValue);
    if (c >= 0 && c < static_cast<int>(PlateTexts.size()))
        UiFields::setText(PlateTexts[c].get(), p.PlateText);
    DecalsIndex = p.DecalsIndex;
    applyDecal();
}

// Covers the body colour, gloss and metal sliders; glass and neon values are not sent to any
// control here.
void ChangeColor::UpdateUI() {
    UiFields::setSliderValue(CarColorRed.get(), R);
    UiFields::setSliderValue(CarColorGreen.get(), G);
    UiFields::setSliderValue(CarColorBlue.get(), B);
    UiFields::setSliderValue(CarGloss.get(), Glossiness);
    UiFields::setSliderValue(CarMetal.get(), Metallic);
}

void ChangeColor::SetLivery(int liv) {
    SelectedLivery = liv;
    if (Material* body = carMaterial(Mat))
        if (TexturePtr t = listEntry(Livery, liv, "livery"))
            body->setMainTexture(t);
    profile::write(profile::keys::Livery(CarSelected), liv);
}

// Without a plate material, or when no texture is found for the index, the plate stays as it is.
void ChangeColor::applyPlate() {
    if (!PlateMaterial)
        return;
    if (TexturePtr t = listEntry(Plates, PlateIndex, "plate"))
        PlateMaterial->setMainTexture(t);
}

void ChangeColor::applyDecal() {
    if (!DecalMaterial)
        return;
    // The index -1 means no decal and shows the CompleteAlpha texture; any other index is looked
    // up in the list.
    if (DecalsIndex == -1) {
        DecalMaterial->setMainTexture(CompleteAlpha);
    } else if (TexturePtr t = listEntry(Decals, DecalsIndex, "windscreen decal")) {
        DecalMaterial->setMainTexture(t);
    }
}

void ChangeColor::PlateNext() {
    if (Plates.empty())
        return;
    // Wraps at the end: with 4 plates, index 3 goes to 0. The new index is shown at once but not
    // saved yet.
    PlateIndex = PlateIndex + 1 >= static_cast<int>(Plates.size()) ? 0 : PlateIndex + 1;
    applyPlate();
}

void ChangeColor::PlatePrevious() {
    if (Plates.empty())
        return;
    // Wraps at the start: with 4 plates, index 0 goes to 3.
    PlateIndex = PlateIndex - 1 < 0 ? static_cast<int>(Plates.size()) - 1 : PlateIndex - 1;
    applyPlate();
}

// The text is kept even when the car has no plate label, so it can still be saved on confirmation.
void ChangeColor::PlateText(std::string text) {
    PlateTextValue = std::move(text);
    if (CarSelected >= 0 && CarSelected < static_cast<int>(PlateTexts.size()))
        UiFields::setText(PlateTexts[CarSelected].get(), PlateTextValue);
}

void ChangeColor::decalNext() {
    if (Decals.empty())
        return;
    // From -1, no decal, the first step gives 0. With 3 decals, index 2 also goes to 0, so
    // stepping forward never returns to -1.
    DecalsIndex = DecalsIndex + 1 >= static_cast<int>(Decals.size()) ? 0 : DecalsIndex + 1;
    applyDecal();
}

void ChangeColor::decalPrevious() {
    if (Decals.empty())
        return;
    // Both 0 and -1 step to the last decal: with 3 decals, either one gives 2.
    DecalsIndex = DecalsIndex - 1 < 0 ? static_cast<int>(Decals.size()) - 1 : DecalsIndex - 1;
    applyDecal();
}

void ChangeColor::NextSection() {
    garage::playClip(AuSource.get(), ButtonSound);
    // Sections are numbered from 1 and there are two: 1 + 1 is 2 and stays, 2 + 1 is 3 and goes
    // back to 1.
    Section = Section + 1 >= 3 ? 1 : Section + 1;
    showSection();
}

// Anything other than section 1 counts as the details section, so exactly one of the two panels is
// shown.
void ChangeColor::showSection() {
    bool body = Section == 1;
    UiFields::setText(SectionText.get(), body ? "Body" : "Details");
    profile::setActive(BodySection.get(), body);
    profile::setActive(DetailsSection.get(), !body);
}

void ChangeColor::PaintStart() {
    // The audio source is fetched again from this object, replacing one set before, and the later
    // button sounds use it too.
    AuSource = getComponent<AudioSource>();
    garage::playClip(AuSource.get(), SprayLoadSound);
}

void ChangeColor::ConfirmColor() {
    garage::playClip(AuSource.get(), ButtonSound);
    if (Material* m = carMaterial(Mat)) {
        m->setColor("_Color", Paint);
        m->setFloat("_Glossiness", Glossiness);
        m->setFloat("_Metallic", Metallic);
    }
    namespace keys = profile::keys;
    int c = CarSelected;
    profile::WriteSet paint;
    paint.set(keys::RedMat(c), R).set(keys::GreenMat(c), G).set(keys::BlueMat(c), B);
    paint.set(keys::GlossMat(c), Glossiness).set(keys::MetalMat(c), Metallic);
    paint.set(keys::Livery(c), SelectedLivery);
    paint.set(keys::GlassR(c), gR).set(keys::GlassG(c), gG).set(keys::GlassB(c), gB).set(keys::GlassA(c), gA);
    const float wheel1[3] = {w1R, w1G, w1B}, wheel2[3] = {w2R, w2G, w2B}, smoke[3] = {sR, sG, sB};
    for (int ch = 0; ch < 3; ++ch)
        paint.set(keys::Wheel1(c, ch), wheel1[ch])
            .set(keys::Wheel2(c, ch), wheel2[ch])
            .set(keys::Smoke(c, ch), smoke[ch]);
    paint.set(keys::NeonR(c), nR).set(keys::NeonG(c), nG).set(keys::NeonB(c), nB);
    paint.set(keys::Plate(c), PlateIndex).set(keys::PlateText(c), PlateTextValue);
    paint.set(keys::WindShieldDecal(c), DecalsIndex);
    paint.apply();
    markColorSource(c, ColorPart::Body, ColorSource::PaintScreen);
    markColorSource(c, ColorPart::Neon, ColorSource::PaintScreen);
}

} // namespace paint
