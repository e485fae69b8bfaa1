#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class GraphicRaycaster;
}

namespace showroom {

// Keeps UI controls from taking the pointer for a while after a showroom
// button, so a second press cannot start the opposite animation too soon.
class MouseLock : public eng::Component {
  public:
    static inline MouseLock* Instance = nullptr;
    eng::Ref<eng::GraphicRaycaster> raycaster;

    // Pointer input off now, back on 4 s after the latest call.
    void Lock();
    void SetActive();
    void SetDeactive();

    void awake() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<MouseLock>& b);
};

// Locks through the scene's lock when there is one.
void lockShowroomInput();

} // namespace showroom
