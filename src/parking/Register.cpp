#include "parking/Register.h"

#include "platform/core/Registry.h"

namespace parking {

void registerParking(eng::Registry& r) {
    if (!r.once("parking"))
        return;
}

} // namespace parking
