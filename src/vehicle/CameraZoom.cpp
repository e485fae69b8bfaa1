/*
 * Eases the camera's field of view towards 30 while the zoom key is held and back towards 45
 * otherwise.
 */
#include "vehicle/CameraZoom.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace eng;

namespace vehicle {

void CameraZoom::reflect(TypeBuilder<CameraZoom>& b) {
    ENG_FIELD(b, Cam).runtime();
    ENG_FIELD(b, FOW).runtime();
}

// Z key: 'z'.
static constexpr int kZoomKey = 122;

void CameraZoom::start() {
    Cam = getComponent<Camera>();
}

void CameraZoom::update() {
    FOW = InputApi::getKey(kZoomKey) ? 30.0f : 45.0f;
    // Covers part of the remaining gap each frame: with 0.02 s, 45 moves 6% towards 30, to 44.1.
    if (Cam)
        Cam->fieldOfView = mathf::lerp(Cam->fieldOfView, FOW, Time::deltaTime() * 3.0f);
}

} // namespace vehicle
