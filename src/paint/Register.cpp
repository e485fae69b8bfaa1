#include "paint/Register.h"

#include "platform/core/Registry.h"

void registerPaint(eng::Registry& r) {
    if (!r.once("paint"))
        return;
}
