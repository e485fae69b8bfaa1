#pragma once
#include "platform/core/Component.h"
#include "platform/math/Ray.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// A view into the scene. Looks along its object's +Z.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in metres
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    Rect rect{0, 0, 1, 1};
    ClearMode clearFlags = ClearMode::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;
    TexturePtr targetTexture;
    bool allowShadows = true;
    PostEffects post;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    // Pixels from the bottom-left; z is the distance in front of the camera.
    Vec3 worldToScreenPoint(const Vec3& p) const;
    Vec3 worldToViewportPoint(const Vec3& p) const;
    // A point (x, y) in pixels, z metres in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& p) const;
    Ray screenPointToRay(const Vec3& p) const;
    Ray viewportPointToRay(const Vec3& p) const;

    CameraView view() const;
    static void reflect(TypeBuilder<Camera>& b);
};

} // namespace eng
