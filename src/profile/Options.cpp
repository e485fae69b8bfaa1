/*
 * Holds the options screen's choices as fields and carries them between the stored profile and the
 * platform. start() fills the fields from the profile, and the next, previous and toggle methods
 * change a field and store it at once. update() compares the fields with what was last asked of
 * the platform, so a button takes effect at the following update(), not inside its own call. The
 * camera component shares only the stored bloom value with the screen and polls it for changes.
 */
#include "profile/Options.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "profile/CameraEffects.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void Options::reflect(eng::TypeBuilder<Options>& b) {
    ENG_FIELD(b, PlayerNameInput);
    ENG_FIELD(b, PlayerName).runtime();
    ENG_FIELD(b, ResolutionSelected);
    ENG_FIELD(b, ResolutionOutput);
    ENG_FIELD(b, FullScreen);
    ENG_FIELD(b, FullScreenOutput);
    ENG_FIELD(b, QualitySelected);
    ENG_FIELD(b, QualityOutput);
    ENG_FIELD(b, Bloom);
    ENG_FIELD(b, BloomOutput);
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, Accepted);
    ENG_FIELD(b, Back);
    ENG_FIELD(b, Blur);
    ENG_OP(b, NextResolution);
    ENG_OP(b, PreviousResolution);
    ENG_OP(b, ChangeFullScreen);
    ENG_OP(b, NextQuality);
    ENG_OP(b, PreviousQuality);
    ENG_OP(b, ChangeBloom);
    ENG_OP(b, OpenOptions);
    ENG_OP(b, BackVoid);
}

void CameraLoadOptions::reflect(eng::TypeBuilder<CameraLoadOptions>& b) {
    ENG_FIELD(b, Bloom);
}

namespace {
struct ResolutionChoice {
    int w, h;
    const char* label;
};
// The stored resolution is an index into this table, so reordering it changes what existing
// profiles mean. The bounds checks use kResolutions, which has to equal the table's length.
constexpr ResolutionChoice kResolutionTable[] = {
    {640, 480, "640x480"}, {800, 600, "800x600"}, {1280, 720, "1280x720"}};
constexpr const char* kQualityTable[] = {"Fastest", "Simple", "Good", "Beautiful", "Fantastic"};

// C++'s % keeps the sign of the left operand, hence the added n: with n = 3, -1 gives (-1 + 3) % 3
// = 2, and 3 gives 0. A stored index outside the list is also brought back into range by the next
// button press.
int wrap(int v, int n) {
    return ((v % n) + n) % n;
}
const char* yesNo(bool b) {
    return b ? "True" : "False";
}
} // namespace

const char* Options::resolutionLabel(int i) {
    return i >= 0 && i < kResolutions ? kResolutionTable[i].label : "";
}
const char* Options::qualityLabel(int i) {
    return i >= 0 && i < kQualities ? kQualityTable[i] : "";
}

void Options::start() {
    AuSource = getComponent<eng::AudioSource>();
    ResolutionSelected = read(keys::Resolution());
    QualitySelected = read(keys::Quality());
    int full = read(keys::FullScreen());
    // Numbers other than 0 and 1 leave the field as it was. A missing key reads 0, so a new
    // profile starts with full screen off although the field defaults to true; bloom below works
    // the same way.
    if (full == 0)
        FullScreen = false;
    else if (full == 1)
        FullScreen = true;
    int bloom = read(keys::Bloom());
    if (bloom == 0)
        Bloom = false;
    else if (bloom == 1)
        Bloom = true;
    PlayerName = read(keys::OptionsPlayerName());
    UiFields::setInputText(PlayerNameInput.get(), PlayerName);
}

void Options::update() {
    if (ResolutionSelected >= 0 && ResolutionSelected < kResolutions) {
        const ResolutionChoice& r = kResolutionTable[ResolutionSelected];
        // The requested values start at -1, so the first update() with a valid selection asks
        // once. This call carries the full screen flag too, which leaves the separate
        // setFullScreen() below for a selection outside the table.
        if (r.w != requestedW_ || r.h != requestedH_ || int(FullScreen) != requestedFull_) {
            eng::Screen::setResolution(r.w, r.h, FullScreen);
            requestedW_ = r.w;
            requestedH_ = r.h;
            requestedFull_ = int(FullScreen);
        }
        UiFields::setText(ResolutionOutput.get(), r.label);
    }
    if (int(FullScreen) != requestedFull_) {
        eng::Screen::setFullScreen(FullScreen);
        requestedFull_ = int(FullScreen);
    }
    UiFields::setText(FullScreenOutput.get(), yesNo(FullScreen));
    if (QualitySelected >= 0 && QualitySelected < kQualities) {
        if (QualitySelected != requestedQuality_) {
            eng::QualitySettings::setLevel(QualitySelected);
            requestedQuality_ = QualitySelected;
        }
        UiFields::setText(QualityOutput.get(), kQualityTable[QualitySelected]);
    }
    UiFields::setText(BloomOutput.get(), yesNo(Bloom));
    // With an input object its text replaces the name on each update(), which is why start() puts
    // the stored name into it first.
    if (PlayerNameInput)
        PlayerName = UiFields::inputText(PlayerNameInput.get());
    write(keys::OptionsPlayerName(), PlayerName);
}

void Options::play(const std::string& clip) {
    if (eng::AudioSource* src = AuSource.get()) {
        src->setClip(clip);
        src->play();
    }
}

void Options::NextResolution() {
    play(ButtonSound);
    ResolutionSelected = wrap(ResolutionSelected + 1, kResolutions);
    write(keys::Resolution(), ResolutionSelected);
}

void Options::PreviousResolution() {
    play(ButtonSound);
    ResolutionSelected = wrap(ResolutionSelected - 1, kResolutions);
    write(keys::Resolution(), ResolutionSelected);
}

void Options::NextQuality() {
    play(ButtonSound);
    QualitySelected = wrap(QualitySelected + 1, kQualities);
    write(keys::Quality(), QualitySelected);
}

void Options::PreviousQuality() {
    play(ButtonSound);
    QualitySelected = wrap(QualitySelected - 1, kQualities);
    write(keys::Quality(), QualitySelected);
}

void Options::ChangeFullScreen() {
    play(ButtonSound);
    FullScreen = !FullScreen;
    write(keys::FullScreen(), FullScreen ? 1 : 0);
}

void Options::ChangeBloom() {
    play(ButtonSound);
    Bloom = !Bloom;
    write(keys::Bloom(), Bloom ? 1 : 0);
}

void Options::OpenOptions() {
    play(ButtonSound);
    CameraEffects::set(Blur.get(), CameraEffect::Blur, true);
}

void Options::BackVoid() {
    play(Back);
    CameraEffects::set(Blur.get(), CameraEffect::Blur, false);
}

void CameraLoadOptions::update() {
    int v = read(keys::Bloom());
    // applied_ starts at -1, so a stored 0 or 1 is applied on the first update(). Another number
    // is remembered but leaves the effect alone.
    if (v == applied_)
        return;
    applied_ = v;
    if (v == 0)
        CameraEffects::set(Bloom.get(), CameraEffect::Bloom, false);
    else if (v == 1)
        CameraEffects::set(Bloom.get(), CameraEffect::Bloom, true);
}

} // namespace profile
