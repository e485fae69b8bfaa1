#include "platform/render/KeepHorizontalView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace eng {

void KeepHorizontalView::reflect(TypeBuilder<KeepHorizontalView>& b) {
    ENG_FIELD(b, designAspect);
    ENG_FIELD(b, designFieldOfView);
}

float KeepHorizontalView::fieldOfViewFor(float designFov, float design, float aspect) {
    if (!(aspect > 0) || !(design > 0) || aspect >= design)
        return designFov;
    const float halfTan = std::tan(designFov * 0.5f * mathf::Deg2Rad) * design / aspect;
    // Past 150 degrees the picture is all distortion; a strip that narrow is not a phone.
    return std::min(150.0f, 2.0f * std::atan(halfTan) * mathf::Rad2Deg);
}

void KeepHorizontalView::start() {
    auto* cam = getComponent<Camera>();
    if (!cam) {
        LOG_WARN("KeepHorizontalView on '%s': no camera here; nothing to keep", gameObject()->name().c_str());
        return;
    }
    if (designFieldOfView <= 0)
        designFieldOfView = cam->fieldOfView;
    apply();
}

// After every update, so a resize or a turned phone is framed in the frame it happens.
void KeepHorizontalView::lateUpdate() {
    apply();
}

void KeepHorizontalView::apply() {
    auto* cam = getComponent<Camera>();
    if (!cam || cam->orthographic || designFieldOfView <= 0)
        return;
    cam->fieldOfView = fieldOfViewFor(designFieldOfView, designAspect, cam->aspect());
}

} // namespace eng
