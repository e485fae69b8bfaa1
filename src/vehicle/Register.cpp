#include "vehicle/Register.h"

#include "platform/core/Registry.h"

void registerVehicle(eng::Registry& r) {
    if (!r.once("vehicle")) return;
}
