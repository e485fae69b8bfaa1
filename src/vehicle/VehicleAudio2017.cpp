/*
 * Plays a looping engine sound whose pitch is set each frame from the controller's Revs, plus
 * one-shot gear and crash sounds. start must run first, as it finds the controller and engine
 * source and creates the gear source.
 */
#include "vehicle/VehicleAudio2017.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "vehicle/VehicleController2017.h"

using namespace eng;

namespace vehicle {

void VehicleAudio2017::reflect(TypeBuilder<VehicleAudio2017>& b) {
    ENG_FIELD(b, EngineSound);
    ENG_FIELD(b, gearSource).runtime();
    ENG_FIELD(b, gearShiftClip);
    ENG_FIELD(b, gearVolume).nonNegative();
    ENG_FIELD(b, pitchMultiplier);
    ENG_FIELD(b, PitchMin).nonNegative();
    ENG_FIELD(b, PitchMax).nonNegative();
    ENG_FIELD(b, audioSource).runtime();
    ENG_FIELD(b, m_CarController).runtime();
    ENG_FIELD(b, crashVelocity).nonNegative();
    ENG_FIELD(b, garageSceneName);
    ENG_FIELD(b, crashSound);
    ENG_OP(b, ChangeGear);
}

void VehicleAudio2017::start() {
    m_CarController = getComponent<VehicleController2017>();
    // The engine source is the one placed on the car, found before the click source is added.
    audioSource = getComponent<AudioSource>();
    AudioSource* g = gameObject()->addComponent<AudioSource>();
    g->setLoop(false);
    g->setPlayOnAwake(false);
    g->setSpatialBlend(0.0f);
    g->setVolume(gearVolume);
    gearSource = g;
    if (audioSource) {
        if (!EngineSound.empty())
            audioSource->setClip(EngineSound);
        audioSource->setLoop(true);
        audioSource->play();
    }
    const std::string& scene = world().activeSceneName();
    // Any scene name containing "Garage" counts, such as "Garage2"; garageSceneName covers a
    // garage named otherwise. Disabling comes last, after the loop started above is stopped.
    if (scene.find("Garage") != std::string::npos || scene == garageSceneName) {
        if (audioSource)
            audioSource->stop();
        setEnabled(false);
    }
}

void VehicleAudio2017::update() {
    if (!audioSource || !m_CarController)
        return;
    // With the default range, Revs 0 gives 0.4343, 0.5 gives about 1.067 and 1 gives 1.7. ULerp
    // does not clamp, hence the min; pitchMultiplier is applied after that cap.
    float p = ULerp(PitchMin, PitchMax, m_CarController->Revs);
    audioSource->setPitch(std::min(p, PitchMax) * pitchMultiplier);
}

void VehicleAudio2017::ChangeGear() {
    if (!gearSource)
        return;
    gearSource->setClip(gearShiftClip);
    gearSource->play();
}

void VehicleAudio2017::onCollisionEnter(const Collision& c) {
    // The impact must exceed crashVelocity, and a crash sound still playing is not restarted by
    // further hits.
    if (c.relativeVelocity.magnitude() > crashVelocity && crashSound && !crashSound->isPlaying())
        crashSound->play();
}

} // namespace vehicle
