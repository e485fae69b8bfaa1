#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class Camera;
}

namespace showroom {

// Holds the showroom's main camera for the components that project or cast
// rays through it.
class Global : public eng::Component {
  public:
    static inline Global* Instance = nullptr;
    eng::Ref<eng::Transform> mainCameraTransform;
    eng::Ref<eng::Camera> mainCamera;

    void awake() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<Global>& b);
};

// The camera a showroom component should use: the holder's, else the scene's main camera.
eng::Camera* showroomCamera();

} // namespace showroom
