/*
 * Stateless helpers for sound, labels, blur and list indices; the two index helpers differ in that
 * one pins a bad index to the nearest end and the other sends it to the opposite end.
 */
#include "garage/GarageUi.h"

#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "profile/CameraEffects.h"

namespace garage {

void playClip(eng::AudioSource* source, const std::string& clip) {
    if (!source || clip.empty())
        return;
    source->setClip(clip);
    source->play();
}

std::string moneyText(int amount) {
    return std::to_string(amount) + " $";
}

void setBlur(eng::Component* blur, bool on) {
    if (blur)
        profile::CameraEffects::set(blur, profile::CameraEffect::Blur, on);
}

int clampIndex(int index, int count, const char* what) {
    // With an empty list the 0 returned is not a valid index, so callers must check for emptiness
    // before using it.
    if (count <= 0)
        return 0;
    if (index >= 0 && index < count)
        return index;
    int clamped = index < 0 ? 0 : count - 1;
    LOG_WARN("%s: index %d is outside 0..%d; using %d", what, index, count - 1, clamped);
    return clamped;
}

// With a count of 3, index 3 gives 0 and -1 gives 2.
int wrapIndex(int index, int count) {
    return index >= count ? 0 : (index < 0 ? count - 1 : index);
}

} // namespace garage
