#pragma once
#include <memory>

#include "platform/app/Engine.h"
#include "platform/render/ModelPrefetch.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace eng {

// The window and the renderer as an engine module: opens the SDL window (or
// the off-screen surface), installs the render system, serves screenshots,
// screen-size and quality requests, and swaps after each frame. Headless runs
// get the null renderer and no window.
class RenderModule : public EngineModule {
  public:
    const char* name() const override { return "render"; }
    bool start(Engine& engine, std::string& error) override;
    void present(Engine& engine) override;
    void shutdown(Engine& engine) override;
    // Takes up the new GL context and draws with a new renderer, which
    // uploads every mesh and texture again from its CPU copy.
    void deviceReset(Engine& engine) override;

    Window& window() { return window_; }
    Renderer* renderer() const { return renderer_; }
    // Milliseconds from start() to the first presented frame (negative until then).
    double firstFrameMs() const { return firstFrameMs_; }

  private:
    Window window_;
    ModelPrefetch prefetch_;
    Renderer* renderer_ = nullptr;
    double startedAt_ = 0;
    double firstFrameMs_ = -1;
    static constexpr float kStatsInterval = 3.0f;
    float nextStatsAt_ = kStatsInterval;
};

} // namespace eng
