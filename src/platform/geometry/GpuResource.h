#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace eng {

// GL names owned by a CPU-side resource (mesh, texture). The resource does not
// know GL; when it dies its names go to a queue that the renderer drains on
// its own thread.
struct GpuHandle {
    uint32_t names[4] = {0, 0, 0, 0};
    uint32_t uploadedVersion = 0;
    // Meshes: the layout the buffers were made for and the room they have.
    uint32_t uploadedLayout = 0;
    uint32_t vertexRoom = 0, indexRoom = 0;
    uint32_t owner = 0; // which renderer made the names; others treat them as absent
    uint64_t bytes = 0; // GPU memory the names hold, for the renderer's totals
    enum class Kind : uint8_t { None, Mesh, Texture, RenderTarget } kind = Kind::None;
};

class GpuReleaseQueue {
  public:
    static void push(const GpuHandle& h);
    static std::vector<GpuHandle> take();
};

} // namespace eng
