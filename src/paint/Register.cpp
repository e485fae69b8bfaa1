#include "paint/Register.h"

#include "platform/core/Registry.h"

namespace paint {

void registerPaint(eng::Registry& r) {
    if (!r.once("paint"))
        return;
}

} // namespace paint
