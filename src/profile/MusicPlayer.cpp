/*
 * Keeps one music player alive across scenes and lets menus set its volume. The first MusicPlayer
 * to wake claims the survivor name and sets Active, and its update moves to the next song whenever
 * the source is silent. MusicPlayerChangeVolume looks for that active player and keeps the volume
 * in the profile. ChangeEnvironment is separate and shows one object out of a list.
 */
#include "profile/MusicPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void MusicPlayer::reflect(eng::TypeBuilder<MusicPlayer>& b) {
    ENG_FIELD(b, Source);
    ENG_FIELD(b, music);
    ENG_FIELD(b, MusicIndex).indexInto("music");
    ENG_FIELD(b, Active);
    ENG_OP(b, NextSong);
}

void MusicPlayerChangeVolume::reflect(eng::TypeBuilder<MusicPlayerChangeVolume>& b) {
    ENG_FIELD(b, VolumeSlider).required();
    ENG_OP(b, ChangeVolume);
}

void ChangeEnvironment::reflect(eng::TypeBuilder<ChangeEnvironment>& b) {
    ENG_FIELD(b, environment);
    ENG_OP(b, ChangeEnvironmentVoid);
}

void MusicPlayer::awake() {
    // The search comes before the renaming, so a player does not find itself under the new name. A
    // later copy returns here without claiming Active or a source.
    if (world().find(kSurvivorName))
        return;
    gameObject()->setName(kSurvivorName);
    world().dontDestroyOnLoad(gameObject());
    Active = true;
    Source = getComponent<eng::AudioSource>();
}

void MusicPlayer::update() {
    if (!Active)
        return;
    eng::AudioSource* src = Source.get();
    if (src && !src->isPlaying())
        NextSong();
}

void MusicPlayer::NextSong() {
    eng::AudioSource* src = Source.get();
    if (!src || music.empty())
        return;
    MusicIndex += 1;
    // Wraps to the start: with 3 songs, index 2 becomes 3 and then 0. A negative index, say -5,
    // also ends at 0.
    if (MusicIndex >= int(music.size()) || MusicIndex < 0)
        MusicIndex = 0;
    src->setClip(music[size_t(MusicIndex)]);
    src->play();
}

eng::AudioSource* MusicPlayerChangeVolume::musicSource() const {
    for (MusicPlayer* p : world().findObjectsOfType<MusicPlayer>())
        if (p->Active)
            return p->Source.get();
    return nullptr;
}

void MusicPlayerChangeVolume::start() {
    // A profile with no stored volume starts at 1.
    float v = read(keys::MusicVolume().orMissing(1.0f));
    if (eng::AudioSource* src = musicSource())
        src->setVolume(v);
    UiFields::setSliderValue(VolumeSlider.get(), v);
}

void MusicPlayerChangeVolume::ChangeVolume(float volume) {
    // Stored first, so the choice is kept even when no active player is found.
    write(keys::MusicVolume(), volume);
    if (eng::AudioSource* src = musicSource())
        src->setVolume(volume);
}

void ChangeEnvironment::ChangeEnvironmentVoid(int i) {
    for (auto& e : environment)
        setActive(e.get(), false);
    // An index outside the list leaves every entry off: with 3 entries, both -1 and 3 show
    // nothing.
    if (i >= 0 && size_t(i) < environment.size())
        setActive(environment[size_t(i)].get(), true);
}

} // namespace profile
