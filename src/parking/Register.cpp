#include "parking/Register.h"

#include "platform/core/Registry.h"

void registerParking(eng::Registry& r) {
    if (!r.once("parking"))
        return;
}
