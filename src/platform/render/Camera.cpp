/*
 * Turns a camera's fields and its object's transform into matrices, rays and pixel coordinates.
 * The view and projection matrices feed worldToViewportPoint and viewportPointToRay; the screen
 * variants add the step between the viewport rect and the pixels of the target texture or screen.
 * view() copies the results and settings into a CameraView for the renderer. Nothing is cached, so
 * each call reads the current fields.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/RenderFields.h"

namespace eng {

void Camera::reflect(TypeBuilder<Camera>& b) {
    enabledField(b);
    ENG_FIELD(b, fieldOfView);
    ENG_FIELD(b, orthographic);
    ENG_FIELD(b, orthographicSize);
    ENG_FIELD(b, depth);
    ENG_FIELD(b, targetTexture);
    ENG_FIELD(b, nearClipPlane);
    ENG_FIELD(b, farClipPlane);
    ENG_FIELD(b, backgroundColor);
    ENG_FIELD(b, clearFlags);
    ENG_FIELD(b, cullingMask);
    ENG_FIELD(b, allowShadows);
    // The rect crosses reflection as one Vec4; getter and setter must keep the same x, y, width,
    // height order.
    b.property<Vec4>(
        "rect", [](const Camera& c) { return Vec4(c.rect.x, c.rect.y, c.rect.width, c.rect.height); },
        [](Camera& c, Vec4 v) {
            c.rect = {v.x, v.y, v.z, v.w};
        });
    b.property<bool>(
        "bloom", [](const Camera& c) { return c.post.bloom; }, [](Camera& c, bool v) { c.post.bloom = v; });
    b.property<bool>(
        "sunShafts", [](const Camera& c) { return c.post.sunShafts; },
        [](Camera& c, bool v) { c.post.sunShafts = v; });
    b.property<float>(
        "blur", [](const Camera& c) { return c.post.blur; }, [](Camera& c, float v) { c.post.blur = v; });
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w)
        return nullptr;
    for (GameObject* go : w->findObjectsWithTag("MainCamera"))
        for (Camera* c : go->getComponents<Camera>())
            if (c->isActiveAndEnabled())
                return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    int w = targetTexture ? targetTexture->width() : Screen::width();
    // At least one pixel, so aspect() cannot divide by zero. A 1920 wide target with rect.width
    // 0.5 gives 960.
    return std::max(1, static_cast<int>(std::lround(w * rect.width)));
}
int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(std::lround(h * rect.height)));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    // Scale is ignored so a scaled parent does not distort the view.
    return Mat4::TRS(transform()->position(), transform()->rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    // Near is held at 0.001 or more and far at least 0.01 beyond it, so the depth range cannot
    // collapse: near 5 with far 2 gives far 5.01.
    const float n = std::max(0.001f, nearClipPlane), f = std::max(n + 0.01f, farClipPlane);
    if (orthographic)
        return Mat4::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                           n, f);
    return Mat4::perspective(mathf::clamp(fieldOfView, 0.1f, 179.0f), a, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
    Mat4 view = worldToCameraMatrix();
    Vec3 local = view.multiplyPoint3x4(p);
    Vec4 clip = projectionMatrix() * Vec4(local, 1.0f);
    // Keeps the division finite for a point level with the eye, where perspective w is 0. A point
    // behind the camera still gets x and y, so check that z is positive.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    Vec3 v = worldToViewportPoint(p);
    int fullW = targetTexture ? targetTexture->width() : Screen::width();
    int fullH = targetTexture ? targetTexture->height() : Screen::height();
    return {(rect.x + v.x * rect.width) * fullW, (rect.y + v.y * rect.height) * fullH, v.z};
}

Ray Camera::viewportPointToRay(const Vec3& p) const {
    Mat4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    const float nx = p.x * 2.0f - 1.0f, ny = p.y * 2.0f - 1.0f;
    // The same x and y on the near (-1) and far (+1) clip planes give two world points; the ray
    // starts at the near one, not at the eye.
    Vec3 a = inv.multiplyPoint({nx, ny, -1.0f});
    Vec3 b = inv.multiplyPoint({nx, ny, 1.0f});
    return {a, (b - a).normalized()};
}

Ray Camera::screenPointToRay(const Vec3& p) const {
    int fullW = targetTexture ? targetTexture->width() : Screen::width();
    int fullH = targetTexture ? targetTexture->height() : Screen::height();
    // Undoes worldToScreenPoint: on a 1000 pixel wide target with rect.x and rect.width 0.5, pixel
    // 750 gives (0.75 - 0.5) / 0.5 = 0.5.
    float vx = (p.x / std::max(1, fullW) - rect.x) / std::max(rect.width, 1e-6f);
    float vy = (p.y / std::max(1, fullH) - rect.y) / std::max(rect.height, 1e-6f);
    return viewportPointToRay({vx, vy, 0});
}

Vec3 Camera::screenToWorldPoint(const Vec3& p) const {
    Ray r = screenPointToRay(p);
    // z is measured along the camera's forward axis, not along the ray.
    Vec3 fwd = transform()->forward();
    float c = Vec3::dot(r.direction, fwd);
    // Orthographic rays start on the near plane and run along forward, so that distance is already
    // covered.
    if (orthographic)
        return r.origin + r.direction * (p.z - nearClipPlane);
    Vec3 eye = transform()->position();
    // Dividing by the cosine lengthens the step until its forward part equals p.z: z 4 at cosine
    // 0.8 travels 5.
    return eye + r.direction * (c > 1e-6f ? p.z / c : p.z);
}

CameraView Camera::view() const {
    CameraView v;
    v.view = worldToCameraMatrix();
    v.projection = projectionMatrix();
    v.position = transform()->position();
    v.orthographic = orthographic;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.fieldOfView = fieldOfView;
    v.viewport = rect;
    v.clear = clearFlags;
    v.background = backgroundColor;
    // Another kind of texture becomes null here, which the renderer takes as the screen.
    v.target = targetTexture && targetTexture->kind() == TextureKind::RenderTarget ? targetTexture : nullptr;
    v.depth = depth;
    v.cullingMask = static_cast<uint32_t>(cullingMask);
    v.post = post;
    v.allowShadows = allowShadows;
    return v;
}

} // namespace eng
