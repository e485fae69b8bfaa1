#include "platform/render/Projector.h"

#include "platform/core/Transform.h"

namespace eng {

Mat4 Projector::viewProjection() const {
    Mat4 view = Mat4::TRS(transform()->position(), transform()->rotation(), Vec3::one()).inverse();
    const float n = std::max(0.001f, nearClipPlane), f = std::max(n + 0.01f, farClipPlane);
    const float a = aspectRatio > 0 ? aspectRatio : 1.0f;
    Mat4 proj = orthographic ? Mat4::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                           orthographicSize, n, f)
                             : Mat4::perspective(mathf::clamp(fieldOfView, 1.0f, 179.0f), a, n, f);
    return proj * view;
}

} // namespace eng
