#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace eng {
class Camera;
}

namespace vehicle {

// Keeps exactly one of the level's cameras enabled and cycles them on a button.
class CameraManager : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Camera>> Cams;
    std::vector<std::string> camerasName;
    bool canChangeCamera = false;
    int CameraID = 0;

    void NextCam();
    void ActivateCam(int index);
    void start() override;

    static void reflect(eng::TypeBuilder<CameraManager>& b);

  private:
    eng::Sequence setUp();
    void only(int index);
};

} // namespace vehicle
