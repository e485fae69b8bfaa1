#include "garage/Register.h"

#include "platform/core/Registry.h"

namespace garage {

void registerGarage(eng::Registry& r) {
    if (!r.once("garage"))
        return;
}

} // namespace garage
