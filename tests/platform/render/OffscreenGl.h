#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/image/PngCodec.h"
#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

namespace eng::testing {

// One off-screen GL context for the whole test binary.
inline Window* offscreenWindow() {
    static std::unique_ptr<Window> w = [] {
        auto win = std::make_unique<Window>();
        WindowOptions o;
        o.mode = DisplayMode::Offscreen;
        o.width = 320;
        o.height = 240;
        if (!win->open(o)) win.reset();
        return win;
    }();
    return w.get();
}

inline std::unique_ptr<Renderer> offscreenRenderer(int w, int h) {
    if (!offscreenWindow()) return nullptr;
    return createGlRenderer(w, h);
}

// Where tests leave their pictures for a person to look at.
inline std::string shotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PARKING_BUILD_DIR) / "shots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

inline CameraView perspectiveCamera(Vec3 pos, Vec3 target, float aspect, float fov = 60.0f) {
    CameraView c;
    c.position = pos;
    Quat r = Quat::lookRotation(target - pos, Vec3::up());
    c.view = Mat4::TRS(pos, r, Vec3::one()).inverse();
    c.projection = Mat4::perspective(fov, aspect, 0.3f, 500.0f);
    c.fieldOfView = fov;
    c.farClip = 500.0f;
    return c;
}

inline float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace eng::testing
