#include "parking/NightDrive.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

using namespace eng;

namespace parking {

void NightDrive::reflect(TypeBuilder<NightDrive>& b) {
    ENG_FIELD(b, leftLamp);
    ENG_FIELD(b, rightLamp);
    ENG_FIELD(b, lit);
}

// The car is spawned by the level's loader, which may start after this, so
// the lamps are looked for each frame until the car is there.
void NightDrive::update() {
    if (lit)
        return;
    GameObject* car = world().findWithTag("Player");
    if (!car)
        return;
    for (const std::string& path : {leftLamp, rightLamp})
        if (Transform* t = car->transform()->find(path))
            t->gameObject()->setActive(true);
    lit = true;
}

} // namespace parking
