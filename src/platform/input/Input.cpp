/*
 * Turns input events that arrive at any time into a steady per-frame view. The setters update the
 * held state and note presses and releases as pending; beginFrame moves these into the down and up
 * edges, deltas and touch list of the new frame. It should run once per frame, after events are
 * delivered and before the getters are asked, since a second call would clear the edges. Held keys
 * and axis values are read live, so they can change between two calls of beginFrame.
 */
#include "platform/input/Input.h"

#include <cmath>

namespace eng {

void Input::setKey(int code, bool down) {
    if (down) {
        // insert succeeds only for a key not yet held, so repeated down events do not make new
        // presses.
        if (rawKeys_.insert(code).second)
            pressedSince_.insert(code);
    } else if (rawKeys_.erase(code)) {
        releasedSince_.insert(code);
    }
}

// Virtual keys have their own set, so letting go of one source does not release a key the other
// still holds.
void Input::setVirtualKey(int code, bool heldNow) {
    if (heldNow) {
        if (virtualKeys_.insert(code).second)
            pressedSince_.insert(code);
    } else if (virtualKeys_.erase(code)) {
        releasedSince_.insert(code);
    }
}

void Input::setAxis(const std::string& name, float value) {
    // A missing entry counts as no input in getAxis, so zero is stored by erasing.
    if (value == 0.0f)
        axes_.erase(name);
    else
        axes_[name] = mathf::clamp(value, -1.0f, 1.0f);
}

void Input::setVirtualAxis(const std::string& name, float value) {
    if (value == 0.0f)
        virtualAxes_.erase(name);
    else
        virtualAxes_[name] = mathf::clamp(value, -1.0f, 1.0f);
}

void Input::touchDown(int id, Vec2 pos) {
    auto& t = rawTouches_[id];
    t.pos = t.lastPos = pos;
    t.began = true;
    t.ended = false;
}
void Input::touchMove(int id, Vec2 pos) {
    auto it = rawTouches_.find(id);
    // A move for an unknown finger starts a touch, while touchUp ignores an unknown one.
    if (it == rawTouches_.end())
        return touchDown(id, pos);
    it->second.pos = pos;
}
void Input::touchUp(int id, Vec2 pos) {
    auto it = rawTouches_.find(id);
    if (it == rawTouches_.end())
        return;
    it->second.pos = pos;
    // The entry stays in the map until beginFrame has reported the end.
    it->second.ended = true;
}
void Input::setPointer(Vec2 pos) {
    pointer_ = pos;
}
void Input::setMouseButton(int b, bool down) {
    if (b < 0 || b > 2)
        return;
    if (down && !mouse_[b])
        mousePressedSince_[b] = true;
    if (!down && mouse_[b])
        mouseReleasedSince_[b] = true;
    mouse_[b] = down;
}
void Input::addScroll(float dy) {
    scrollPending_ += dy;
}
void Input::addText(const std::string& utf8) {
    textPending_ += utf8;
}

// Queues releases instead of just clearing, so the next beginFrame still reports key, button and
// touch ends.
void Input::releaseAll() {
    for (int k : rawKeys_)
        releasedSince_.insert(k);
    for (int k : virtualKeys_)
        releasedSince_.insert(k);
    rawKeys_.clear();
    virtualKeys_.clear();
    axes_.clear();
    virtualAxes_.clear();
    for (auto& [id, t] : rawTouches_)
        t.ended = true;
    for (int b = 0; b < 3; ++b)
        setMouseButton(b, false);
}

bool Input::held(int code) const {
    return rawKeys_.count(code) || virtualKeys_.count(code);
}

void Input::beginFrame() {
    keysDown_.clear();
    keysUp_.clear();
    // A key pressed and released between two frames still shows as down for
    // one frame and up the next.
    for (int k : pressedSince_)
        keysDown_.insert(k);
    // A key still held from either source gets no up edge. Released and pressed again between two
    // frames, it shows only a new down edge.
    for (int k : releasedSince_)
        if (!held(k) && !pressedSince_.count(k))
            keysUp_.insert(k);
    std::set<int> carry;
    for (int k : releasedSince_)
        if (!held(k) && pressedSince_.count(k))
            carry.insert(k);
    // Cleared only now, because both loops above use it to tell a short tap from a plain release.
    // The carried releases become next frame's up edges.
    pressedSince_.clear();
    releasedSince_ = carry;
    for (int k : carry)
        keysUp_.erase(k);

    for (int b = 0; b < 3; ++b) {
        mouseDownEdge_[b] = mousePressedSince_[b];
        // A click that starts and ends between two frames gives its down edge now and its up edge
        // in the next frame.
        mouseUpEdge_[b] = mouseReleasedSince_[b] && !mousePressedSince_[b];
        bool carryUp = mouseReleasedSince_[b] && mousePressedSince_[b];
        mousePressedSince_[b] = false;
        mouseReleasedSince_[b] = carryUp;
        mousePrev_[b] = mouse_[b];
    }
    pointerDelta_ = pointer_ - pointerPrev_;
    pointerPrev_ = pointer_;
    scrollFrame_ = scrollPending_;
    scrollPending_ = 0;
    textFrame_ = textPending_;
    textPending_.clear();

    touches_.clear();
    for (auto it = rawTouches_.begin(); it != rawTouches_.end();) {
        RawTouch& r = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = r.pos;
        // Movement made before the first report is left out, so a new touch starts with a zero
        // delta.
        t.deltaPosition = r.began ? Vec2{} : r.pos - r.lastPos;
        // Began is tested before Ended, so a quick tap is not reported as Ended without a Began.
        if (r.began)
            t.phase = TouchPhase::Began;
        else if (r.ended)
            t.phase = TouchPhase::Ended;
        else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
        // Must be worked out before began is cleared. A tap with both flags set gives false here,
        // stays in the map, and next frame comes out as Ended and is erased.
        bool remove = r.ended && !r.began;
        if (r.began && r.ended)
            r.began = false; // shown as began this frame, ended next
        else
            r.began = false;
        r.lastPos = r.pos;
        if (remove)
            it = rawTouches_.erase(it);
        else
            ++it;
    }
}

bool Input::getKey(int code) const {
    if (code >= KeyCode::Mouse0 && code <= KeyCode::Mouse2)
        return mouse_[code - KeyCode::Mouse0];
    // keysDown_ covers a key already released before the frame began, so a short tap still reads
    // as held for one frame.
    return held(code) || keysDown_.count(code);
}
bool Input::getKeyDown(int code) const {
    if (code >= KeyCode::Mouse0 && code <= KeyCode::Mouse2)
        return mouseDownEdge_[code - KeyCode::Mouse0];
    return keysDown_.count(code) > 0;
}
bool Input::getKeyUp(int code) const {
    if (code >= KeyCode::Mouse0 && code <= KeyCode::Mouse2)
        return mouseUpEdge_[code - KeyCode::Mouse0];
    return keysUp_.count(code) > 0;
}
bool Input::getMouseButton(int b) const {
    // The down edge is included for the same reason as in getKey.
    return b >= 0 && b < 3 && (mouse_[b] || mouseDownEdge_[b]);
}
bool Input::getMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && mouseDownEdge_[b];
}
bool Input::getMouseButtonUp(int b) const {
    return b >= 0 && b < 3 && mouseUpEdge_[b];
}

float Input::getAxis(const std::string& name) const {
    float keys = 0.0f;
    if (name == "Horizontal") {
        // Opposite keys cancel: D and A together give 1 - 1 = 0.
        keys = float(held(KeyCode::D) || held(KeyCode::RightArrow)) -
               float(held(KeyCode::A) || held(KeyCode::LeftArrow));
    } else if (name == "Vertical") {
        keys = float(held(KeyCode::W) || held(KeyCode::UpArrow)) -
               float(held(KeyCode::S) || held(KeyCode::DownArrow));
    } else if (name == "Mouse X") {
        // Unlike the stored axes this is not clamped: a pointer delta of 30 gives 3.
        keys = pointerDelta_.x * 0.1f;
    } else if (name == "Mouse Y") {
        keys = pointerDelta_.y * 0.1f;
    } else if (name == "Mouse ScrollWheel") {
        keys = scrollFrame_ * 0.1f;
    }
    // The strongest source wins, so a stick, a pedal and a key do not add up.
    float best = keys;
    // Compares sizes but keeps the sign: no key, -0.6 here and 0.4 virtual give -0.6. On a tie the
    // earlier source stays, keys first.
    if (auto it = axes_.find(name); it != axes_.end() && std::fabs(it->second) > std::fabs(best))
        best = it->second;
    if (auto it = virtualAxes_.find(name);
        it != virtualAxes_.end() && std::fabs(it->second) > std::fabs(best))
        best = it->second;
    return best;
}

} // namespace eng
