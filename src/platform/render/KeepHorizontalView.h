#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace eng {

// A camera framed for a wide screen keeps its side-to-side view on a
// narrower one (4:3): below `designAspect` the vertical field of view widens
// instead of the sides being cut, so what sits beside the subject stays
// clear of it. At or above that shape the camera's own field of view holds.
class KeepHorizontalView : public Component {
  public:
    float designAspect = 16.0f / 9.0f;
    // The camera's vertical field of view at `designAspect`; taken from the camera when it starts.
    float designFieldOfView = 0;

    void start() override;
    void lateUpdate() override;
    // The vertical field of view that shows `designFov` at `design` aspect's width at `aspect`.
    static float fieldOfViewFor(float designFov, float design, float aspect);
    static void reflect(TypeBuilder<KeepHorizontalView>& b);

  private:
    void apply();
};

} // namespace eng
