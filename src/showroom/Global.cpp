/*
 * Registers one camera holder for the scene and resolves which camera to use.
 */
#include "showroom/Global.h"

#include "platform/render/Camera.h"

using namespace eng;

namespace showroom {

void Global::reflect(TypeBuilder<Global>& b) {
    ENG_FIELD(b, mainCameraTransform);
    ENG_FIELD(b, mainCamera);
}

void Global::awake() {
    Instance = this;
}

void Global::onDestroy() {
    // A holder that woke later may have taken the slot, and destroying the older one must not
    // clear it.
    if (Instance == this)
        Instance = nullptr;
}

Camera* showroomCamera() {
    if (Global::Instance && Global::Instance->mainCamera)
        return Global::Instance->mainCamera.get();
    return Camera::main();
}

} // namespace showroom
