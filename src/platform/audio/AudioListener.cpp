/*
 * Enabling adds the listener to its world's AudioSystem, creating a silent system if there is
 * none; disabling never creates one.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace eng {

void AudioListener::onEnable() {
    AudioSystem::of(world()).listenerEnabled(*this, true);
}
void AudioListener::onDisable() {
    if (auto* s = world().getSystem<AudioSystem>())
        s->listenerEnabled(*this, false);
}

} // namespace eng
