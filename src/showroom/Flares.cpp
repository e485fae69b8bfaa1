/*
 * Drives three effects from their position relative to the main camera: a flare that hides when
 * covered, a flare whose width follows distance, and a shaft whose alpha follows distance. Each
 * finds the camera once at start and then works per frame, with visibility callbacks switching
 * canCompute. The cover test runs in its own timed sequence instead of the frame update.
 */
#include "showroom/Flares.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"

using namespace eng;

namespace showroom {

namespace {
Transform* mainCameraTransform() {
    Camera* c = Camera::main();
    return c ? c->transform() : nullptr;
}
} // namespace

void FlareLookAt::reflect(TypeBuilder<FlareLookAt>& b) {
    ENG_FIELD(b, canCompute);
    ENG_FIELD(b, cam);
    ENG_FIELD(b, updateInterval);
    ENG_FIELD(b, Raycast);
    ENG_FIELD(b, renderM);
}

void FlareLookAt::start() {
    cam = mainCameraTransform();
    if (!renderM)
        renderM = getComponent<MeshRenderer>();
    // Raycast is read just once, here, so changing it later neither starts nor stops the cover
    // checks.
    if (Raycast)
        startSequence(checkCover());
}

Sequence FlareLookAt::checkCover() {
    co_await WaitForSeconds(updateInterval);
    for (;;) {
        if (cam && renderM)
            renderM->setEnabled(!Physics::linecast(transform()->position(), cam->position()));
        co_await WaitForSeconds(updateInterval);
    }
}

void FlareLookAt::update() {
    if (canCompute && cam)
        transform()->lookAt(*cam);
}

void SimpleFlare::reflect(TypeBuilder<SimpleFlare>& b) {
    ENG_FIELD(b, flareType);
    ENG_FIELD(b, multiplier);
    ENG_FIELD(b, FadeDist);
    ENG_FIELD(b, canCompute);
    ENG_FIELD(b, canFade);
    ENG_FIELD(b, Dist);
    ENG_FIELD(b, cam);
    ENG_FIELD(b, target);
    ENG_FIELD(b, temp);
    ENG_FIELD(b, positive);
}

void SimpleFlare::start() {
    if (!target)
        target = gameObject();
    // The starting scale is kept because each update computes from it; using the current scale
    // would compound the stretch every frame.
    temp = target->transform()->localScale();
    if (!cam)
        cam = mainCameraTransform();
    positive = flareType != FlareType::Negative;
}

void SimpleFlare::update() {
    if (!target || !cam)
        return;
    Dist = Vec3::distance(transform()->position(), cam->position());
    // Beyond FadeDist the width stays at the last value written.
    canFade = Dist <= FadeDist;
    if (canCompute)
        target->transform()->lookAt(*cam);
    if (canFade) {
        // At distance 50 with multiplier 3 and a starting width of 1, the positive form gives 3 *
        // 1 * 50 / 100 = 1.5 and the other 1 + 0.5 * 3 = 2.5.
        const float x = positive ? multiplier * temp.x * Dist / 100 : temp.x + Dist / 100 * multiplier;
        target->transform()->setLocalScale({x, temp.y, temp.z});
        LOG_DEBUG("SimpleFlare '%s': scale (%g, %g, %g)", name().c_str(), x, temp.y, temp.z);
    }
}

void ShaftVolume::reflect(TypeBuilder<ShaftVolume>& b) {
    ENG_FIELD(b, target);
    ENG_FIELD(b, mat);
    ENG_FIELD(b, mainColor);
    ENG_FIELD(b, multiplier);
    ENG_FIELD(b, MaxDistance);
    ENG_FIELD(b, distance);
    ENG_FIELD(b, eulerAngleOffset);
    ENG_FIELD(b, canCompute);
}

void ShaftVolume::start() {
    target = mainCameraTransform();
    if (auto* r = getComponent<MeshRenderer>(); r && r->sharedMaterial())
        mat = r->material();
    if (mat)
        mainColor = mat->getColor("_TintColor");
}

void ShaftVolume::update() {
    if (!canCompute || !target || !mat)
        return;
    distance = Vec3::distance(transform()->position(), target->position());
    // The alpha is rebuilt each time from distance: 50 units with multiplier 100 gives 0.5. The
    // red, green and blue stay as read at start.
    mat->setColor("_TintColor", {mainColor.r, mainColor.g, mainColor.b, distance / multiplier});
}

} // namespace showroom
