/*
 * Switches a UI raycaster off for a fixed time and back on through a delayed call, reached through
 * one registered instance.
 */
#include "showroom/MouseLock.h"

#include "platform/ui/Canvas.h"

using namespace eng;

namespace showroom {

namespace {
constexpr float kLockSeconds = 4.0f;
}

void MouseLock::reflect(TypeBuilder<MouseLock>& b) {
    ENG_FIELD(b, raycaster);
    ENG_OP(b, Lock);
    ENG_OP(b, SetActive);
    ENG_OP(b, SetDeactive);
}

void MouseLock::awake() {
    Instance = this;
}

void MouseLock::onDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void MouseLock::Lock() {
    SetDeactive();
    // Drops the pending unlock so the wait restarts: locks at 0 s and 3 s reopen at 7 s, not at 4
    // s.
    cancelInvoke("SetActive");
    invoke("SetActive", kLockSeconds, [this] { SetActive(); });
}

void MouseLock::SetActive() {
    if (raycaster)
        raycaster->setEnabled(true);
}

void MouseLock::SetDeactive() {
    if (raycaster)
        raycaster->setEnabled(false);
}

void lockShowroomInput() {
    if (MouseLock::Instance)
        MouseLock::Instance->Lock();
}

} // namespace showroom
