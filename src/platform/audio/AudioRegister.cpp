/*
 * Registers the two audio components for reflection; the once guard makes a repeated call on the
 * same registry return early.
 */
#include "platform/audio/AudioRegister.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

namespace eng {

void registerAudio(Registry& r) {
    if (!r.once("audio"))
        return;
    ENG_REFLECT(r, AudioSource);
    ENG_REFLECT(r, AudioListener);
}

} // namespace eng
