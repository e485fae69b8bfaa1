#include "profile/Register.h"

#include "platform/core/Registry.h"

void registerProfile(eng::Registry& r) {
    if (!r.once("profile")) return;
}
