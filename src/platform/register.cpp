/*
 * Registers the platform layer by handing the registry on to registerCore.
 */
#include "platform/register.h"

#include "platform/core/Registry.h"

namespace eng {

void registerPlatform(Registry& r) {
    registerCore(r);
}

}  // namespace eng
