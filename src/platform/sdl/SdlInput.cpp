/*
 * Turns SDL events into calls on Input: key changes, pointer and touch positions, scroll, text and
 * named axes. handleEvent is the single entry, and pump feeds it from SDL's queue. Keyboard and
 * pad buttons meet in hold, which counts who is pressing each key code, so two sources can share
 * one code without releasing each other's press. Sticks and triggers are stored per pad, and
 * publishPadAxes merges the pads again after a change. Pads and sensors hold SDL handles, which
 * have to be closed while their SDL subsystems are still running.
 */
#include "platform/sdl/SdlInput.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace eng {
namespace {

// The keyboard's holder id. Pad holder ids start from zero, so a negative number cannot collide
// with one.
constexpr long long kKeyboard = -1;

// Gives each button of each pad its own holder id, as long as button numbers stay below 64: pad 2,
// button 5 gives 2 * 64 + 5 = 133.
long long padHolder(SDL_JoystickID pad, int button) {
    return (long long)(pad)*64 + button;
}

// Readings inside the dead zone become 0 and the rest is stretched to cover 0 to 1, so the value
// does not jump at the zone's edge. With a zone of 0.2, a raw -0.6 gives (0.6 - 0.2) / 0.8 = 0.5,
// and copysign turns it back into -0.5.
float stick(float raw) {
    float a = std::fabs(raw);
    if (a < SdlInput::kStickDeadZone)
        return 0.0f;
    return std::copysign(std::min(1.0f, (a - SdlInput::kStickDeadZone) / (1.0f - SdlInput::kStickDeadZone)),
                         raw);
}

// The same stretch for a one-sided axis: with a zone of 0.05, a raw 0.525 gives 0.475 / 0.95 =
// 0.5. Negative readings fall under the zone and become 0.
float trigger(float raw) {
    if (raw < SdlInput::kTriggerDeadZone)
        return 0.0f;
    return std::min(1.0f, (raw - SdlInput::kTriggerDeadZone) / (1.0f - SdlInput::kTriggerDeadZone));
}

// The strongest of several sources, keeping its sign.
void strongest(float& best, float v) {
    // Strictly greater, so on a tie the earlier source stays: 0.5 is not replaced by -0.5.
    if (std::fabs(v) > std::fabs(best))
        best = v;
}

} // namespace

// Both calls reset what they close, so after an explicit close they do nothing here.
SdlInput::~SdlInput() {
    closeControllers();
    closeAccelerometer();
}

// Tries the accelerometers in SDL's device order and goes on to the next one when an open fails,
// so false means that none could be opened.
bool SdlInput::openAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL)
            continue;
        accelerometer_ = SDL_SensorOpen(i);
        if (accelerometer_) {
            LOG_INFO("input: accelerometer '%s' opened", SDL_SensorGetDeviceName(i));
            return true;
        }
        LOG_WARN("input: accelerometer %d did not open: %s", i, SDL_GetError());
    }
    return false;
}

void SdlInput::closeAccelerometer() {
    if (accelerometer_)
        SDL_SensorClose(accelerometer_);
    // Null makes a second close do nothing, and makes handleEvent ignore sensor readings that are
    // still queued.
    accelerometer_ = nullptr;
}

void SdlInput::closeControllers() {
    for (auto& [id, c] : controllers_)
        SDL_GameControllerClose(c);
    controllers_.clear();
}

int SdlInput::keyCode(SDL_Keycode key) {
    // Printable keys, Return, Escape, Backspace, Tab and Delete share their
    // ASCII codes in both schemes; letters arrive lower-case.
    if (key > 0 && key < 128)
        return key >= 'A' && key <= 'Z' ? key + 32 : int(key);
    // SDL codes for keys without a character are a scancode with a high bit set, far outside the
    // engine's range, so each is mapped by hand. A character key above 127 that has no case, such
    // as an accented letter, ends at 0 and handleEvent drops it.
    switch (key) {
    case SDLK_KP_0:
        return 256;
    case SDLK_KP_1:
        return 257;
    case SDLK_KP_2:
        return 258;
    case SDLK_KP_3:
        return 259;
    case SDLK_KP_4:
        return 260;
    case SDLK_KP_5:
        return 261;
    case SDLK_KP_6:
        return 262;
    case SDLK_KP_7:
        return 263;
    case SDLK_KP_8:
        return 264;
    case SDLK_KP_9:
        return 265;
    case SDLK_KP_PERIOD:
        return 266;
    case SDLK_KP_DIVIDE:
        return 267;
    case SDLK_KP_MULTIPLY:
        return 268;
    case SDLK_KP_MINUS:
        return 269;
    case SDLK_KP_PLUS:
        return 270;
    case SDLK_KP_ENTER:
        return 271;
    case SDLK_KP_EQUALS:
        return 272;
    case SDLK_UP:
        return 273;
    case SDLK_DOWN:
        return 274;
    case SDLK_RIGHT:
        return 275;
    case SDLK_LEFT:
        return 276;
    case SDLK_INSERT:
        return 277;
    case SDLK_HOME:
        return 278;
    case SDLK_END:
        return 279;
    case SDLK_PAGEUP:
        return 280;
    case SDLK_PAGEDOWN:
        return 281;
    case SDLK_F1:
        return 282;
    case SDLK_F2:
        return 283;
    case SDLK_F3:
        return 284;
    case SDLK_F4:
        return 285;
    case SDLK_F5:
        return 286;
    case SDLK_F6:
        return 287;
    case SDLK_F7:
        return 288;
    case SDLK_F8:
        return 289;
    case SDLK_F9:
        return 290;
    case SDLK_F10:
        return 291;
    case SDLK_F11:
        return 292;
    case SDLK_F12:
        return 293;
    case SDLK_F13:
        return 294;
    case SDLK_F14:
        return 295;
    case SDLK_F15:
        return 296;
    case SDLK_NUMLOCKCLEAR:
        return 300;
    case SDLK_CAPSLOCK:
        return 301;
    case SDLK_SCROLLLOCK:
        return 302;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RGUI:
        return 309;
    case SDLK_LGUI:
        return 310;
    case SDLK_MODE:
        return 313;
    case SDLK_HELP:
        return 315;
    case SDLK_PRINTSCREEN:
        return 316;
    case SDLK_SYSREQ:
        return 317;
    case SDLK_PAUSE:
        return 318;
    case SDLK_MENU:
        return 319;
    case SDLK_AC_BACK:
        return KeyCode::Escape; // the phone's back button
    default:
        return 0;
    }
}

// B, Back and Start share Escape. Each button is a separate holder in hold, so pressing B and
// Start together gives one Escape press that ends when both are up.
int SdlInput::gamepadKey(SDL_GameControllerButton button) {
    // Letter keys are left alone: some of them are debug and cheat keys.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::Return;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCode::LeftShift;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCode::RightShift;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return KeyCode::RightArrow;
    default:
        return 0;
    }
}

// SDL sends SDL_TEXTINPUT, the source of addText, only while this is on. On phones it usually
// shows and hides the screen keyboard as well.
void SdlInput::setTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Mouse events come in window points and touches as fractions of the window, both counted from the
// top left. In an 800x600 window with a 1600x1200 drawable, mouse (100, 50) becomes (200, 1200 - 1
// - 100) = (200, 1099), and touch (0.25, 0.25) becomes (400, 900). With no window to ask, the
// Input's screen size is used at scale 1.
Vec2 SdlInput::toPixels(Uint32 windowId, float x, float y, bool normalised, const Input& input) const {
    float w = float(input.screenWidth()), h = float(input.screenHeight());
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(win, &ww, &wh);
        SDL_GL_GetDrawableSize(win, &dw, &dh);
        // A zero window size would divide by zero below, so the fallback size and scale stay in
        // use then.
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            w = float(dw);
            h = float(dh);
            sx = float(dw) / float(ww);
            sy = float(dh) / float(wh);
        }
    }
    if (normalised)
        return {x * w, (1.0f - y) * h};
    // Window points to drawable pixels; rows count up from the bottom one.
    return {x * sx, h - 1.0f - y * sy};
}

// Maps SDL's finger id to a small touch number that stays the same until the finger lifts. Only a
// finger going down may create one; for others an unknown finger gives -1.
int SdlInput::fingerSlot(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    // The lowest free number, as touch ids are small and reused.
    std::set<int> used;
    for (auto& [f, slot] : fingers_)
        used.insert(slot);
    // With numbers 0 and 2 in use this stops at 1, so a lifted finger's number goes to the next
    // one down.
    int slot = 0;
    while (used.count(slot))
        ++slot;
    fingers_[finger] = slot;
    return slot;
}

// Reports a key only when its set of holders changes between empty and not empty. If the keyboard
// and pad button X both hold Space, letting go of X leaves the keyboard in the set and Input hears
// nothing. A repeated press or a stray release changes nothing either.
void SdlInput::hold(int code, long long holder, bool down, Input& input) {
    auto& set = holders_[code];
    bool wasHeld = !set.empty();
    if (down)
        set.insert(holder);
    else
        set.erase(holder);
    // Taken before the erase below, which destroys the set that `set` refers to.
    bool isHeld = !set.empty();
    if (set.empty())
        holders_.erase(code);
    if (isHeld != wasHeld)
        input.setKey(code, isHeld);
}

// One button can drive two codes: A is button 0, so it holds both 330 and Return. The pressed
// buttons are also remembered per pad, so that padRemoved can release them.
void SdlInput::padButton(SDL_JoystickID pad, int button, bool down, Input& input) {
    Pad& p = pads_[pad];
    if (down)
        p.buttons.insert(button);
    else
        p.buttons.erase(button);
    // Keeps the plain button codes within 330 to 349; a higher button can still act through
    // gamepadKey.
    if (button >= 0 && button < 20)
        hold(kJoystickButton0 + button, padHolder(pad, button), down, input);
    if (int key = gamepadKey(SDL_GameControllerButton(button)))
        hold(key, padHolder(pad, button), down, input);
}

// SDL may send no button releases for an unplugged pad, so its held buttons are released here
// through the normal path, and keys held by another source stay down.
void SdlInput::padRemoved(SDL_JoystickID pad, Input& input) {
    auto it = pads_.find(pad);
    if (it == pads_.end())
        return;
    // A copy, because padButton erases from the pad's own set while the loop runs.
    std::set<int> held = it->second.buttons;
    for (int b : held)
        padButton(pad, b, false, input);
    pads_.erase(pad);
    // Comes after the erase, so the missing pad's last stick position no longer counts. With no
    // pads left the axes go back to 0.
    publishPadAxes(input);
}

// Rebuilds the axes from every known pad, so an idle pad's zeros cannot override one that is in
// use: sticks at 0.3 and -0.7 publish -0.7.
void SdlInput::publishPadAxes(Input& input) {
    float h = 0, v = 0, throttle = 0, brake = 0, rx = 0, ry = 0;
    for (auto& [id, p] : pads_) {
        strongest(h, stick(p.axes[SDL_CONTROLLER_AXIS_LEFTX]));
        // SDL's stick y grows downwards; the engine's axis is up-positive.
        strongest(v, -stick(p.axes[SDL_CONTROLLER_AXIS_LEFTY]));
        // Throttle and brake take the largest trigger over the pads, while the vertical axis uses
        // the difference within one pad: triggers at 0.8 and 0.3 offer 0.5, which wins over a
        // stick at 0.4.
        float t = trigger(p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
        float b = trigger(p.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
        throttle = std::max(throttle, t);
        brake = std::max(brake, b);
        // Triggers drive as well as the stick: forward minus back.
        strongest(v, t - b);
        strongest(rx, stick(p.axes[SDL_CONTROLLER_AXIS_RIGHTX]));
        strongest(ry, -stick(p.axes[SDL_CONTROLLER_AXIS_RIGHTY]));
    }
    input.setAxis("Horizontal", h);
    input.setAxis("Vertical", v);
    input.setAxis(kThrottleAxis, throttle);
    input.setAxis(kBrakeAxis, brake);
    input.setAxis("Right Stick X", rx);
    input.setAxis("Right Stick Y", ry);
}

// True means the event was consumed, even where its content is dropped, as with key repeats or
// touches made from the mouse; pump then keeps it from `other`.
bool SdlInput::handleEvent(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is no new press. Repeated characters still arrive as SDL_TEXTINPUT.
        if (e.key.repeat)
            return true;
        if (int code = keyCode(e.key.keysym.sym))
            hold(code, kKeyboard, e.type == SDL_KEYDOWN, input);
        return true;
    }
    case SDL_TEXTINPUT:
        input.addText(e.text.text);
        return true;
    case SDL_MOUSEMOTION:
        input.setPointer(toPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y), false, input));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // The pointer moves before the button changes, so the click lands where it was made.
        input.setPointer(toPixels(e.button.windowID, float(e.button.x), float(e.button.y), false, input));
        // SDL numbers the buttons left, middle, right, while the engine wants left 0, right 1,
        // middle 2. Extra buttons give -1 and only move the pointer.
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        if (b >= 0)
            input.setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // Smooth wheels report fractions in preciseY; when that is 0 the whole steps are used.
        float dy = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : float(e.wheel.y);
        // A flipped wheel reports the opposite sign, so 1.5 is turned into -1.5 to match a normal
        // one.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            dy = -dy;
        input.addScroll(dy);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touches SDL makes up from the mouse would count twice.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            return true;
        bool down = e.type == SDL_FINGERDOWN;
        int id = fingerSlot(e.tfinger.fingerId, down);
        // A move or lift without a known press has no touch to update.
        if (id < 0)
            return true;
        Vec2 pos = toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true, input);
        if (down) {
            input.touchDown(id, pos);
        } else if (e.type == SDL_FINGERMOTION) {
            input.touchMove(id, pos);
        } else {
            input.touchUp(id, pos);
            // The number is freed only after touchUp has used it, so a new finger cannot take it
            // over before this touch has ended.
            fingers_.erase(e.tfinger.fingerId);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            LOG_WARN("input: gamepad %d did not open: %s", e.cdevice.which, SDL_GetError());
            return true;
        }
        // For an added device `which` is a device index, while the later events carry the instance
        // id, so the map is keyed by the latter.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id)) {
            SDL_GameControllerClose(c); // already open (added at start and again by SDL)
        } else {
            controllers_[id] = c;
            LOG_INFO("input: gamepad '%s' connected", SDL_GameControllerName(c));
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_JoystickID id = e.cdevice.which;
        if (auto it = controllers_.find(id); it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
        }
        // Runs even when no open handle was found, since pads_ is filled by the button and axis
        // events themselves.
        padRemoved(id, input);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The axis is an index into a fixed array, so one past its end is dropped.
        if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX)
            return true;
        // SDL's range is -32768 to 32767; the lowest value divides to slightly below -1 and is
        // clamped.
        pads_[e.caxis.which].axes[e.caxis.axis] = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
        publishPadAxes(input);
        return true;
    }
    case SDL_SENSORUPDATE: {
        // Other sensors may report too, so only the opened one is taken. Its readings are in m/s²
        // and become multiples of gravity: about 4.9 gives 0.5.
        if (!accelerometer_ || e.sensor.which != SDL_SensorGetInstanceID(accelerometer_))
            return true;
        input.setAxis(AccelerometerAxis::X, e.sensor.data[0] / SDL_STANDARD_GRAVITY);
        input.setAxis(AccelerometerAxis::Y, e.sensor.data[1] / SDL_STANDARD_GRAVITY);
        input.setAxis(AccelerometerAxis::Z, e.sensor.data[2] / SDL_STANDARD_GRAVITY);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, input);
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while another window has focus never reach us.
            holders_.clear();
            // The pads forget their buttons along with holders_, so a release that arrives later
            // finds no holder and sends nothing.
            for (auto& [id, p] : pads_)
                p.buttons.clear();
            input.releaseAll();
        }
        // Window events are passed on even after the release above, because the window's own code
        // needs them too.
        return false;
    default:
        return false;
    }
}

void SdlInput::pump(Input& input, const std::function<void(const SDL_Event&)>& other) {
    SDL_Event e;
    // Empties the queue in order. Without an `other`, events that are not input are dropped.
    while (SDL_PollEvent(&e))
        if (!handleEvent(e, input) && other)
            other(e);
}

} // namespace eng
