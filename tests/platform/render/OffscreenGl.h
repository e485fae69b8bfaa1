#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/files/Files.h"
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
        if (!win->open(o))
            win.reset();
        return win;
    }();
    return w.get();
}

inline std::unique_ptr<Renderer> offscreenRenderer(int w, int h) {
    if (!offscreenWindow())
        return nullptr;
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

inline float luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A camera at `pos` looking at `target`, with an explicit up for straight-up or -down views.
inline CameraView lookingCamera(Vec3 pos, Vec3 target, Vec3 up, float aspect, float fov = 60.0f) {
    CameraView c = perspectiveCamera(pos, target, aspect, fov);
    c.view = Mat4::TRS(pos, Quat::lookRotation(target - pos, up), Vec3::one()).inverse();
    return c;
}

// Where a world point lands in a captured image: pixel column and row from the top-left.
struct PixelPos {
    int x, y;
};
inline PixelPos pixelOf(const CameraView& c, Vec3 world, const Image& img) {
    Vec3 n = (c.projection * c.view).multiplyPoint(world);
    return {int((n.x * 0.5f + 0.5f) * img.width), img.height - 1 - int((n.y * 0.5f + 0.5f) * img.height)};
}

// Mean colour of the (2r+1)^2 pixels around (x, y), clipped to the image.
inline Color meanAround(const Image& img, int x, int y, int r) {
    float s[3] = {0, 0, 0};
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            if (i < 0 || j < 0 || i >= img.width || j >= img.height)
                continue;
            Color c = img.pixel(i, j);
            s[0] += c.r, s[1] += c.g, s[2] += c.b;
            ++n;
        }
    return n ? Color(s[0] / n, s[1] / n, s[2] / n) : Color::black();
}

// The project's asset folders, for tests that load sprites or cube faces.
inline void useProjectAssets() {
    if (Files::assetRoots().empty())
        Files::setAssetRoots(
            {std::string(PARKING_BUILD_DIR) + "/assets", std::string(PARKING_TEST_DIR) + "/../assets"});
}

} // namespace eng::testing
