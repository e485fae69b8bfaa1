/*
 * Decides which draw items the frame's cameras can see, and provides a renderer that does this
 * culling and counts the result without drawing. render() runs computeVisibility first, because
 * its statistics are read from frame.visible.
 */
#include "platform/render/Renderer.h"

namespace eng {

// Gives one line of name and value pairs, such as "draws 12 triangles 3400 textures_bytes 0
// buffers_bytes 0".
std::string statsText(const RenderStats& s) {
    return "draws " + std::to_string(s.drawCalls) + " triangles " + std::to_string(s.triangles) +
           " textures_bytes " + std::to_string(s.textureBytes) + " buffers_bytes " +
           std::to_string(s.bufferBytes);
}

// An item is visible if at least one camera sees it, so one already marked is skipped for later
// cameras. With no cameras everything stays 0.
void computeVisibility(RenderFrame& frame) {
    frame.visible.assign(frame.items.size(), 0);
    for (const CameraView& cam : frame.cameras) {
        Frustum f = Frustum::fromViewProjection(cam.projection * cam.view);
        // A renderer's submeshes follow each other with one box: it is tested once.
        const DrawItem* tested = nullptr;
        bool inside = false;
        for (size_t i = 0; i < frame.items.size(); ++i) {
            const DrawItem& it = frame.items[i];
            if (frame.visible[i] || !it.mesh || !it.material || !(it.layer & cam.cullingMask))
                continue;
            // `inside` belongs to the box last tested with this camera's frustum, so both start
            // afresh per camera. Three submeshes in a row with one box cost one intersection test.
            if (!tested || !sameBox(*tested, it))
                inside = f.intersects(worldBounds(it));
            tested = &it;
            frame.visible[i] = inside;
        }
    }
}

namespace {

class NullRenderer final : public Renderer {
  public:
    NullRenderer(int w, int h) { resize(w, h); }
    bool isNull() const override { return true; }
    void resize(int w, int h) override {
        // At least 1 by 1, so a size of zero or less is never kept.
        width_ = std::max(1, w);
        height_ = std::max(1, h);
    }
    void render(RenderFrame& frame) override {
        computeVisibility(frame);
        stats_ = {};
        stats_.cameras = static_cast<int>(frame.cameras.size());
        // Every item lands in one of the two counts: 5 items with 2 visible give 2 and 3. Those
        // without a mesh or material count as culled.
        for (uint8_t v : frame.visible)
            (v ? stats_.visibleItems : stats_.culledItems)++;
    }
    // No pixels exist without GL: a transparent picture of the asked size.
    Image readPixels(const Texture*, int, int, int w, int h) override { return Image(w, h); }
};

} // namespace

std::unique_ptr<Renderer> createNullRenderer(int width, int height) {
    return std::make_unique<NullRenderer>(width, height);
}

} // namespace eng
