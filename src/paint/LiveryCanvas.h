#pragma once
// Bakes the livery canvas on the CPU: the base texture filling the canvas,
// then every sprite under the container in sorting order. The canvas camera
// shows the same picture live; baking it here keeps a save independent of
// the GPU (and of headless runs, which have none).
#include <memory>
#include <vector>

#include "platform/image/Image.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace eng {
class Transform;
}

namespace paint {

// One stamp as the bake needs it, copied off its sprite object.
struct LiveryStamp {
    std::shared_ptr<const eng::Image> picture;
    eng::Color tint;
    float pixelsPerUnit = 100;
    eng::Vec3 position, scale;
    float rollDegrees = 0;
};

// Everything a bake reads, owned: taken on the frame, baked on any thread.
struct LiverySnapshot {
    std::shared_ptr<const eng::Image> base;
    eng::Color baseTint = eng::Color::white();
    float halfSize = 0.5f;
    int width = 0, height = 0;
    std::vector<LiveryStamp> stamps; // already in drawing order
};

// `halfSize` is the canvas camera's orthographic size: container-local
// (-halfSize, -halfSize) is texture coordinate (0, 0).
LiverySnapshot snapshotLivery(const eng::Texture* base, eng::Color baseTint, const eng::Transform* container,
                              float halfSize, int width, int height);
eng::Image bakeLivery(const LiverySnapshot& snapshot);
eng::Image bakeLivery(const eng::Texture* base, eng::Color baseTint, const eng::Transform* container,
                      float halfSize, int width, int height);

} // namespace paint
