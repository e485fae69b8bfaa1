/*
 * Applies the stored control scheme to the driving screen and to the player's car. start() reads
 * the scheme and shows the matching on-screen object. The car may not exist at that point, so
 * update() looks for it each frame, copies the scheme and tilt centre into its PlayerCarInput
 * once, and then goes idle.
 */
#include "parking/ControlScheme.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "vehicle/PlayerCarInput.h"

using namespace eng;

namespace parking {

namespace {
constexpr int kSchemes = 3;
}

void ControlScheme::reflect(TypeBuilder<ControlScheme>& b) {
    ENG_FIELD(b, wheelControls);
    ENG_FIELD(b, arrowControls);
    ENG_FIELD(b, tiltHint);
    ENG_FIELD(b, scheme).runtime();
    ENG_FIELD(b, applied).runtime();
}

void ControlScheme::start() {
    scheme = profile::readIndex(profile::keys::ControlType(), kSchemes, "control scheme");
    using vehicle::PlayerCarInput;
    // The objects not chosen are switched off as well, whatever state the scene left them in.
    profile::setActive(wheelControls.get(), scheme == PlayerCarInput::Wheel);
    profile::setActive(arrowControls.get(), scheme == PlayerCarInput::Arrows);
    profile::setActive(tiltHint.get(), scheme == PlayerCarInput::Tilt);
}

void ControlScheme::update() {
    // The car is spawned by the level loader; hand it the scheme once it is there.
    if (applied)
        return;
    GameObject* player = world().findWithTag("Player");
    auto* input = player ? player->getComponent<vehicle::PlayerCarInput>() : nullptr;
    // A tagged object without a PlayerCarInput counts as not there yet, so the search goes on next
    // frame.
    if (!input)
        return;
    input->controlScheme = scheme;
    input->tiltCentre = profile::read(profile::keys::TiltCentre());
    applied = true;
}

} // namespace parking
