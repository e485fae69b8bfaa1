#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/image/Image.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// The last frame's work (shadow pass included) and the GPU memory held at its end.
struct RenderStats {
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    int triangles = 0;
    int shadowTriangles = 0;
    // Program, material and blend switches between batches.
    int stateChanges = 0;
    // Model and material textures, render textures; vertex, index and instance buffers.
    uint64_t textureBytes = 0;
    uint64_t bufferBytes = 0;
    int visibleItems = 0;
    int culledItems = 0;
    int cameras = 0;
};

// "draws N triangles T textures_bytes B buffers_bytes B", as scripts and logs print them.
std::string statsText(const RenderStats& s);

// Draws a RenderFrame. The GL renderer needs a current GLES 3.0 context; the
// null renderer draws nothing but keeps sizes, visibility and stats so
// headless runs behave the same.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual bool isNull() const = 0;
    virtual void resize(int width, int height) = 0;
    int width() const { return width_; }
    int height() const { return height_; }

    virtual void setQuality(int level) { quality_ = renderQuality(level); }
    const RenderQuality& quality() const { return quality_; }

    virtual void render(RenderFrame& frame) = 0;
    // Builds (or reads back from the kept programs) what drawing `frame` will
    // use, so a new scene's first frame does not stop for it mid-pass.
    virtual void prepare(const RenderFrame& /*frame*/) {}
    // Pixels of a render target (or of the last frame when target is null),
    // rectangle from the bottom-left; rows of the result run top to bottom.
    virtual Image readPixels(const Texture* target, int x, int y, int w, int h) = 0;
    // The last presented frame, full size.
    Image captureScreen() { return readPixels(nullptr, 0, 0, width_, height_); }
    virtual void present() {}

    // Called after the 3D cameras with the frame's screen buffer bound and a
    // (width, height) viewport: the UI draws here.
    void setOverlay(std::function<void(int, int)> fn) { overlay_ = std::move(fn); }

    const RenderStats& stats() const { return stats_; }

  protected:
    int width_ = 1280, height_ = 720;
    RenderQuality quality_ = renderQuality(3);
    RenderStats stats_;
    std::function<void(int, int)> overlay_;
};

std::unique_ptr<Renderer> createNullRenderer(int width, int height);
// Needs a current GL context; returns null (with a log line) when GL is not usable.
std::unique_ptr<Renderer> createGlRenderer(int width, int height);

} // namespace eng
