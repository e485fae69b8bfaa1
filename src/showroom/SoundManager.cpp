/*
 * Plays the showroom's sounds through one audio source, looked for on the same object when none is
 * assigned. The named operations funnel into playClip, which sets the clip and starts it. Instance
 * gives other code access from awake until destruction.
 */
#include "showroom/SoundManager.h"

#include "platform/audio/AudioSource.h"

using namespace eng;

namespace showroom {

void SoundManager::reflect(TypeBuilder<SoundManager>& b) {
    ENG_FIELD(b, audioSource);
    ENG_FIELD(b, lightOpen);
    ENG_FIELD(b, lightClose);
    ENG_FIELD(b, explode);
    ENG_FIELD(b, colorWheel);
    ENG_FIELD(b, carColorChange);
    ENG_OP(b, Play);
    ENG_OP(b, PlayLightOpen);
    ENG_OP(b, PlayLightClose);
    ENG_OP(b, PlayExplode);
    ENG_OP(b, PlayColorWheelShow);
    ENG_OP(b, PlayCarColorChange);
}

void SoundManager::awake() {
    Instance = this;
    if (!audioSource)
        audioSource = getComponent<AudioSource>();
}

void SoundManager::onDestroy() {
    // A newer manager may have taken Instance over, and its pointer must survive this one's
    // destruction.
    if (Instance == this)
        Instance = nullptr;
}

void SoundManager::Play() {
    if (audioSource)
        audioSource->play();
}

void SoundManager::playClip(const std::string& clip) {
    if (!audioSource)
        return;
    audioSource->setClip(clip);
    audioSource->play();
}

} // namespace showroom
