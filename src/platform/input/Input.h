#pragma once
// The touch-controls input layer: keyboard, mouse, touches, gamepad and
// on-screen controls merged into key codes, named axes and touches. Back ends
// (SDL, scripts, tests) inject; game code reads through the static facade.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace eng {

namespace KeyCode {
inline constexpr int Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Backslash = 92;
inline constexpr int Alpha0 = 48, A = 97, D = 100, E = 101, G = 103, H = 104, N = 110, R = 114, S = 115,
                     W = 119;
inline constexpr int UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276;
inline constexpr int RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306;
inline constexpr int RightAlt = 307, LeftAlt = 308;
inline constexpr int Mouse0 = 323, Mouse1 = 324, Mouse2 = 325;
} // namespace KeyCode

// Axes the device's accelerometer drives, in g like every axis within -1..1
// (the device's own frame: x right and y up in its natural orientation, z out
// of the screen).
namespace AccelerometerAxis {
inline constexpr const char* X = "Accelerometer X";
inline constexpr const char* Y = "Accelerometer Y";
inline constexpr const char* Z = "Accelerometer Z";
} // namespace AccelerometerAxis

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;      // pixels from the bottom-left
    Vec2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // ---- injection (back ends, scripts, tests) ----
    void setKey(int code, bool down);
    // Held keys/axes from on-screen controls; merged with the rest.
    void setVirtualKey(int code, bool held);
    void setAxis(const std::string& name, float value);        // script or gamepad
    void setVirtualAxis(const std::string& name, float value); // on-screen control
    void touchDown(int id, Vec2 pos);
    void touchMove(int id, Vec2 pos);
    void touchUp(int id, Vec2 pos);
    void setPointer(Vec2 pos);
    void setMouseButton(int button, bool down);
    void addScroll(float dy);
    void addText(const std::string& utf8);
    void setScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }
    // Drops everything held (focus lost, scene reset in tests).
    void releaseAll();

    // Called once at the start of each frame: edges of this frame are the
    // changes injected since the previous call.
    void beginFrame();

    // ---- queries ----
    bool getKey(int code) const;
    bool getKeyDown(int code) const;
    bool getKeyUp(int code) const;
    bool anyKeyDown() const { return !keysDown_.empty(); }
    float getAxis(const std::string& name) const;
    float getAxisRaw(const std::string& name) const { return getAxis(name); }
    int touchCount() const { return int(touches_.size()); }
    Touch getTouch(int i) const { return touches_.at(size_t(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool getMouseButton(int b) const;
    bool getMouseButtonDown(int b) const;
    bool getMouseButtonUp(int b) const;
    Vec2 mousePosition() const { return pointer_; }
    Vec2 mouseDelta() const { return pointerDelta_; }
    float mouseScrollDelta() const { return scrollFrame_; }
    const std::string& textThisFrame() const { return textFrame_; }
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

  private:
    bool held(int code) const;
    struct RawTouch {
        Vec2 pos, lastPos;
        bool began = false, ended = false;
    };
    std::set<int> rawKeys_, virtualKeys_, prevHeld_;
    std::set<int> keysDown_, keysUp_;
    std::map<std::string, float> axes_, virtualAxes_;
    std::map<int, RawTouch> rawTouches_;
    std::vector<Touch> touches_;
    Vec2 pointer_, pointerPrev_, pointerDelta_;
    bool mouse_[3] = {}, mousePrev_[3] = {}, mouseDownEdge_[3] = {}, mouseUpEdge_[3] = {};
    bool mousePressedSince_[3] = {}, mouseReleasedSince_[3] = {};
    std::set<int> pressedSince_, releasedSince_;
    float scrollPending_ = 0, scrollFrame_ = 0;
    std::string textPending_, textFrame_;
    int screenW_ = 1280, screenH_ = 720;
};

// Static facade over the current world's input, as game code reads it.
struct InputApi {
    static Input& state();
    static bool getKey(int code) { return state().getKey(code); }
    static bool getKeyDown(int code) { return state().getKeyDown(code); }
    static bool getKeyUp(int code) { return state().getKeyUp(code); }
    static float getAxis(const std::string& n) { return state().getAxis(n); }
    static int touchCount() { return state().touchCount(); }
    static Touch getTouch(int i) { return state().getTouch(i); }
    static bool getMouseButton(int b) { return state().getMouseButton(b); }
    static bool getMouseButtonDown(int b) { return state().getMouseButtonDown(b); }
    static bool getMouseButtonUp(int b) { return state().getMouseButtonUp(b); }
    static Vec2 mousePosition() { return state().mousePosition(); }
};

} // namespace eng
