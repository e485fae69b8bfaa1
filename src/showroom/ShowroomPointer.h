#pragma once
// The one pointer the showroom reads: the first finger when a finger is down,
// otherwise the mouse with its primary button.
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

namespace showroom {

struct ShowroomPointer {
    eng::Vec3 position;    // pixels from the bottom-left, z = 0
    bool wentDown = false; // pressed this frame
    bool held = false;
};

inline ShowroomPointer readPointer() {
    eng::Input& in = eng::InputApi::state();
    ShowroomPointer p;
    if (in.touchCount() > 0) {
        const eng::Touch t = in.getTouch(0);
        p.position = {t.position.x, t.position.y, 0};
        p.wentDown = t.phase == eng::TouchPhase::Began;
        p.held = t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled;
        return p;
    }
    const eng::Vec2 m = in.mousePosition();
    p.position = {m.x, m.y, 0};
    p.wentDown = in.getMouseButtonDown(0);
    p.held = in.getMouseButton(0);
    return p;
}

// The width the cameras project onto.
inline float screenWidthPixels() {
    const int w = eng::Screen::width();
    return w > 0 ? float(w) : 1.0f;
}

} // namespace showroom
