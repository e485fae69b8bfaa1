/*
 * Lists the projector's scene fields and turns them, with the object's position and rotation, into
 * a view-projection matrix.
 */
#include "platform/render/Projector.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderFields.h"

namespace eng {

void Projector::reflect(TypeBuilder<Projector>& b) {
    enabledField(b);
    ENG_FIELD(b, material);
    ENG_FIELD(b, nearClipPlane);
    ENG_FIELD(b, farClipPlane);
    ENG_FIELD(b, fieldOfView);
    ENG_FIELD(b, aspectRatio);
    ENG_FIELD(b, orthographic);
    ENG_FIELD(b, orthographicSize);
    ENG_FIELD(b, ignoreLayers);
}

Mat4 Projector::viewProjection() const {
    // The object's scale is left out, so it does not stretch the projection.
    Mat4 view = Mat4::TRS(transform()->position(), transform()->rotation(), Vec3::one()).inverse();
    // Keeps the depth range from collapsing: near -1 and far 0 become 0.001 and 0.011.
    const float n = std::max(0.001f, nearClipPlane), f = std::max(n + 0.01f, farClipPlane);
    const float a = aspectRatio > 0 ? aspectRatio : 1.0f;
    Mat4 proj = orthographic ? Mat4::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                           orthographicSize, n, f)
                             : Mat4::perspective(mathf::clamp(fieldOfView, 1.0f, 179.0f), a, n, f);
    return proj * view;
}

} // namespace eng
