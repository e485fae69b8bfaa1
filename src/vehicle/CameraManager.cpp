/*
 * Keeps at most one camera of a named list enabled. start() makes the empty slots, a sequence
 * fills them at the end of the frame, and later switches go through only().
 */
#include "vehicle/CameraManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

using namespace eng;

namespace vehicle {

void CameraManager::reflect(TypeBuilder<CameraManager>& b) {
    ENG_FIELD(b, Cams).runtime();
    ENG_FIELD(b, camerasName);
    ENG_FIELD(b, canChangeCamera).runtime();
    ENG_FIELD(b, CameraID).nonNegative();
    ENG_OP(b, NextCam);
    ENG_OP(b, ActivateCam);
}

void CameraManager::start() {
    Cams.assign(camerasName.size(), nullptr);
    canChangeCamera = true;
    startSequence(setUp());
}

Sequence CameraManager::setUp() {
    co_await EndOfFrame();
    for (size_t i = 0; i < camerasName.size(); ++i) {
        GameObject* go = world().find(camerasName[i]);
        // A name without a camera keeps a null slot, so indices still match camerasName.
        Cams[i] = go ? go->getComponent<Camera>() : nullptr;
    }
    only(CameraID);
}

void CameraManager::only(int index) {
    // Disabling comes first, so an index out of range or an empty slot leaves no listed camera on.
    for (auto& c : Cams)
        if (c)
            c->setEnabled(false);
    if (index >= 0 && size_t(index) < Cams.size() && Cams[size_t(index)])
        Cams[size_t(index)]->setEnabled(true);
}

void CameraManager::NextCam() {
    if (!canChangeCamera)
        return;
    // Wraps after the last camera: with three, 2 goes to 0. An empty list also gives 0.
    CameraID = CameraID >= int(Cams.size()) - 1 ? 0 : CameraID + 1;
    only(CameraID);
}

void CameraManager::ActivateCam(int index) {
    only(index);
}

} // namespace vehicle
