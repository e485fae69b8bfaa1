/*
 * Starts and stops a horn sound on request. The source is looked up once, after start, and until
 * it is found HornOn and HornOff do nothing.
 */
#include "vehicle/VehicleHorn.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace eng;

namespace vehicle {

void VehicleHorn::reflect(TypeBuilder<VehicleHorn>& t) {
    ENG_FIELD(t, hornSource).runtime();
    ENG_FIELD(t, horn);
    ENG_OP(t, HornOn);
    ENG_OP(t, HornOff);
}

void VehicleHorn::start() {
    startSequence(findSource());
}

Sequence VehicleHorn::findSource() {
    // Waiting for the end of the frame lets objects created during that frame be found too.
    co_await EndOfFrame();
    if (GameObject* go = world().find("HornSource"))
        hornSource = go->getComponent<AudioSource>();
}

void VehicleHorn::HornOn() {
    if (hornSource && !hornSource->isPlaying())
        hornSource->play();
}

void VehicleHorn::HornOff() {
    if (hornSource && hornSource->isPlaying())
        hornSource->stop();
}

} // namespace vehicle
