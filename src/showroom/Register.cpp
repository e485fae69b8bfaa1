#include "showroom/Register.h"

#include "platform/core/Registry.h"

namespace showroom {

void registerShowroom(eng::Registry& r) {
    if (!r.once("showroom"))
        return;
}

} // namespace showroom
