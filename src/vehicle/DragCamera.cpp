/*
 * Passes a drag on/off state to an orbit camera. The camera is looked up by object name at the end
 * of the starting frame, only if none was set; when that fails the component disables itself and
 * EnableDrag does nothing.
 */
#include "vehicle/DragCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/CameraMove.h"

using namespace eng;

namespace vehicle {

void DragCamera::reflect(TypeBuilder<DragCamera>& b) {
    ENG_FIELD(b, cm);
    ENG_OP(b, EnableDrag);
}

void DragCamera::start() {
    startSequence(findCamera());
}

Sequence DragCamera::findCamera() {
    co_await EndOfFrame();
    if (!cm)
        if (GameObject* go = world().find("Camera-4-Orbit"))
            cm = go->getComponent<CameraMove>();
    if (!cm)
        setEnabled(false);
}

void DragCamera::EnableDrag(bool state) {
    if (cm)
        cm->canDrag = state;
}

} // namespace vehicle
