#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/math/Math.h"

namespace eng {

class Input;

// Turns SDL events into the input layer's key codes, pointer, touches,
// named axes and text. The window's event loop hands every event here.
class SdlInput {
  public:
    // Axis names the gamepad triggers drive, 0 to 1 each.
    static constexpr const char* kThrottleAxis = "Throttle";
    static constexpr const char* kBrakeAxis = "Brake";
    // First key code of the plain gamepad buttons (button i = kJoystickButton0 + i).
    static constexpr int kJoystickButton0 = 330;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerDeadZone = 0.05f;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Feeds one event into `input`; true when it was an input event. Window
    // events are never taken (focus loss also releases everything held).
    bool handleEvent(const SDL_Event& event, Input& input);
    // Polls every pending SDL event; the ones that are not input go to `other`.
    void pump(Input& input, const std::function<void(const SDL_Event&)>& other);

    // The engine key code for an SDL key, 0 for keys the engine has no code for.
    static int keyCode(SDL_Keycode key);
    // Keyboard key a gamepad button stands for (menus, hand brake, lamps), or 0.
    static int gamepadKey(SDL_GameControllerButton button);

    // Before SDL's gamepad subsystem shuts down.
    void closeControllers();
    // Opens the first accelerometer, if the device has one (phones); its
    // readings become the AccelerometerAxis axes. False when there is none.
    bool openAccelerometer();
    void closeAccelerometer();

    // Starts or stops SDL's text events (an input field has focus).
    static void setTextInput(bool on);

  private:
    struct Pad {
        float axes[SDL_CONTROLLER_AXIS_MAX] = {};
        std::set<int> buttons;
    };

    // Pixels from the bottom-left of the window's drawable.
    Vec2 toPixels(Uint32 windowId, float x, float y, bool normalised, const Input& input) const;
    int fingerSlot(SDL_FingerID finger, bool create);
    // A key stays down while any of its holders (the keyboard, pad buttons) holds it.
    void hold(int code, long long holder, bool down, Input& input);
    void padButton(SDL_JoystickID pad, int button, bool down, Input& input);
    void padRemoved(SDL_JoystickID pad, Input& input);
    void publishPadAxes(Input& input);

    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    SDL_Sensor* accelerometer_ = nullptr;
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, std::set<long long>> holders_;
};

} // namespace eng
