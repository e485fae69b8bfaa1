#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace vehicle {

class CameraMove;

// Switches the orbit camera's dragging on while a drag area is pressed.
class DragCamera : public eng::Component {
  public:
    eng::Ref<CameraMove> cm;

    void EnableDrag(bool state);
    void start() override;

    static void reflect(eng::TypeBuilder<DragCamera>& b);

  private:
    eng::Sequence findCamera();
};

} // namespace vehicle
