/*
 * Turns one object by a fixed step per update and keeps another aligned with the main camera.
 */
#include "showroom/StageExtras.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

using namespace eng;

namespace showroom {

void CarContainerAnimation::reflect(TypeBuilder<CarContainerAnimation>& b) {
    ENG_FIELD(b, RotationIntensity);
}

void CarContainerAnimation::update() {
    transform()->rotate(Vec3{0, 1, 0}, RotationIntensity, Space::Self);
}

void BilboardRender::reflect(TypeBuilder<BilboardRender>&) {}

void BilboardRender::update() {
    // Copying the rotation keeps the sign parallel to the view plane; with no main camera the last
    // rotation stays.
    if (Camera* cam = Camera::main())
        transform()->setRotation(cam->transform()->rotation());
}

} // namespace showroom
