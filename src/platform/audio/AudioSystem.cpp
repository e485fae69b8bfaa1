/*
 * Once a frame this places the listener, copies the positions of 3D sources to their voices and
 * then advances the device, so the update works from this frame's positions. Sources and listeners
 * register themselves and are held as raw pointers, so they must leave the lists before they die.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"

namespace eng {

// A null argument becomes a silent device, so device_ can be dereferenced everywhere without a
// check.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : AudioDevice::createNull()) {}

AudioSystem::~AudioSystem() {
    // Sources outliving the system (a world torn down in an odd order) must
    // not reach back into it.
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->voice_ = {};
    }
}

AudioSystem& AudioSystem::of(World& world) {
    if (auto* s = world.getSystem<AudioSystem>())
        return *s;
    return install(world, AudioDevice::createNull());
}

AudioSystem& AudioSystem::install(World& world, std::unique_ptr<AudioDevice> device) {
    auto* s = world.addSystem<AudioSystem>(std::move(device));
    s->world_ = &world;
    return *s;
}

VoiceId AudioSystem::attach(AudioSource& source) {
    sources_.push_back(&source);
    return device_->createVoice();
}

void AudioSystem::detach(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
    device_->destroyVoice(source.voice_);
}

// Erasing first prevents duplicates and moves a re-enabled listener to the back: with A, B listed,
// enabling A again gives B, A, and A is then the newest.
void AudioSystem::listenerEnabled(AudioListener& listener, bool on) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
    if (on)
        listeners_.push_back(&listener);
}

void AudioSystem::placeListener(World& world) {
    Transform* t = nullptr;
    // The newest enabled listener wins, as a camera switch enables its own.
    for (auto it = listeners_.rbegin(); it != listeners_.rend() && !t; ++it)
        if ((*it)->isActiveAndEnabled())
            t = (*it)->transform();
    if (!t)
        if (GameObject* cam = world.findWithTag("MainCamera"))
            t = cam->transform();
    if (t)
        device_->setListener(t->position(), t->rotation());
}

void AudioSystem::lateUpdate() {
    // world_ is set only by install(); a system added another way falls back to the current world.
    World* world = world_ ? world_ : World::current();
    if (!world)
        return;
    placeListener(*world);
    for (AudioSource* s : sources_)
        if (s->spatialBlend() > 0.0f)
            device_->setPosition(s->voice_, s->transform()->position());
    device_->update(world->unscaledDeltaTime());
}

void AudioSystem::onSceneLoaded() {
    clips_.trim();
}

} // namespace eng
