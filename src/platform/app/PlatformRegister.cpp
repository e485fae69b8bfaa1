/*
 * Fills one registry with the built-in component types by calling each subsystem's own
 * registration function, core first.
 */
#include "platform/app/PlatformRegister.h"

#include "platform/audio/AudioRegister.h"
#include "platform/core/Registry.h"
#include "platform/physics/PhysicsRegister.h"
#include "platform/render/RenderRegister.h"
#include "platform/ui/UiRegister.h"

namespace eng {

void registerPlatform(Registry& r) {
    registerCore(r);
    registerPhysics(r);
    registerRender(r);
    registerAudio(r);
    registerUi(r);
}

} // namespace eng
