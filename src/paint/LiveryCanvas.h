#pragma once
// Bakes the livery canvas on the CPU: the base texture filling the canvas,
// then every sprite under the container in sorting order. The canvas camera
// shows the same picture live; baking it here keeps a save independent of
// the GPU (and of headless runs, which have none).
#include "platform/image/Image.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace eng {
class Transform;
}

namespace paint {

// `halfSize` is the canvas camera's orthographic size: container-local
// (-halfSize, -halfSize) is texture coordinate (0, 0).
eng::Image bakeLivery(const eng::Texture* base, eng::Color baseTint, const eng::Transform* container,
                      float halfSize, int width, int height);

} // namespace paint
