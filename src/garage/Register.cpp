#include "garage/Register.h"

#include "platform/core/Registry.h"

void registerGarage(eng::Registry& r) {
    if (!r.once("garage"))
        return;
}
