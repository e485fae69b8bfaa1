#include "showroom/Register.h"

#include "platform/core/Registry.h"

void registerShowroom(eng::Registry& r) {
    if (!r.once("showroom"))
        return;
}
