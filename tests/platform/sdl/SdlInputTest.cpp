/*
 * Feeds hand-built SDL events to SdlInput and checks what Input then reports for keys, mouse,
 * touches, gamepads and text. The fixture's tests alternate between feeding events and calling
 * beginFrame, because queries such as getKeyDown and the scroll delta describe a single frame.
 * State that lasts, such as held keys, stick positions and finger numbers, carries over from one
 * step of a test to the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/input/Input.h"
#include "platform/sdl/SdlInput.h"

using eng::Input;
using eng::SdlInput;
using eng::TouchPhase;
using eng::Vec2;
namespace KeyCode = eng::KeyCode;

namespace {

SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// As in SDL, x and y are fractions of the window with y growing downwards. The default device 1
// stands for a real touch device, as opposed to SDL_MOUSE_TOUCHID.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(b);
    return e;
}

class SdlInputTest : public ::testing::Test {
  protected:
    // The size must be known before events arrive: it turns a finger at x 0.25 into pixel 200 and
    // flips y.
    void SetUp() override { input.setScreenSize(800, 600); }
    void feed(const SDL_Event& e) { sdl.handleEvent(e, input); }
    Input input;
    SdlInput sdl;
};

} // namespace

TEST(SdlInputKeys, EngineKeyCodes) {
    // Letters and digits keep their ASCII values. Android's back key shares 27 with Escape, and a
    // key with no counterpart, such as volume up, gives 0.
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_RETURN, 13},  {SDLK_ESCAPE, 27},    {SDLK_BACKSLASH, 92}, {SDLK_a, 97},
        {SDLK_z, 122},      {SDLK_0, 48},         {SDLK_9, 57},         {SDLK_SPACE, 32},
        {SDLK_UP, 273},     {SDLK_DOWN, 274},     {SDLK_RIGHT, 275},    {SDLK_LEFT, 276},
        {SDLK_RSHIFT, 303}, {SDLK_LSHIFT, 304},   {SDLK_LCTRL, 306},    {SDLK_LALT, 308},
        {SDLK_RCTRL, 305},  {SDLK_RALT, 307},     {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},
        {SDLK_F1, 282},     {SDLK_KP_ENTER, 271}, {SDLK_AC_BACK, 27},   {SDLK_DELETE, 127},
        {SDLK_VOLUMEUP, 0},
    };
    for (auto [sym, code] : cases)
        EXPECT_EQ(SdlInput::keyCode(sym), code) << SDL_GetKeyName(sym);
}

TEST_F(SdlInputTest, KeysGoDownAndUpOnceIgnoringRepeats) {
    feed(key(SDLK_LCTRL, true));
    feed(key(SDLK_BACKSLASH, true));
    input.beginFrame();
    EXPECT_TRUE(input.getKey(KeyCode::LeftControl));
    EXPECT_TRUE(input.getKeyDown(KeyCode::Backslash));
    feed(key(SDLK_BACKSLASH, true, true)); // auto-repeat
    input.beginFrame();
    EXPECT_FALSE(input.getKeyDown(KeyCode::Backslash));
    EXPECT_TRUE(input.getKey(KeyCode::Backslash));
    feed(key(SDLK_BACKSLASH, false));
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp(KeyCode::Backslash));
    EXPECT_FALSE(input.getKey(KeyCode::Backslash));
}

TEST_F(SdlInputTest, MouseInPixelsFromTheBottomLeft) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 10;
    m.motion.y = 0; // top row
    feed(m);
    input.beginFrame();
    // Mouse rows are whole pixels, so the top row 0 becomes 600 - 1 - 0 = 599 and row 599 becomes
    // 0.
    EXPECT_EQ(input.mousePosition(), Vec2(10, 599));

    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_MIDDLE;
    b.button.x = 20;
    b.button.y = 599; // bottom row
    feed(b);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 1;
    w.wheel.preciseY = 1.0f;
    feed(w);
    input.beginFrame();
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vec2(20, 0));
    EXPECT_FLOAT_EQ(input.mouseScrollDelta(), 1.0f);
    EXPECT_GT(input.getAxis("Mouse ScrollWheel"), 0.0f);

    // The event still carries y = 1, and the flipped direction turns it into -1. The result is -1
    // and not 0 because the previous frame's scroll is not added in.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    feed(w);
    b.type = SDL_MOUSEBUTTONUP;
    feed(b);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.mouseScrollDelta(), -1.0f);
    EXPECT_TRUE(input.getMouseButtonUp(2));
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithSmallReusedIds) {
    feed(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.0f));
    feed(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    // Touches flip as fractions, (1 - 0) * 600 = 600, so the top edge lies one above the highest
    // mouse row.
    EXPECT_EQ(input.getTouch(0).position, Vec2(200, 600)); // top edge of the screen
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);

    feed(finger(SDL_FINGERMOTION, 42, 0.5f, 0.75f));
    feed(finger(SDL_FINGERUP, 9001, 0.25f, 0.0f));
    input.beginFrame();
    // A lifted finger stays listed for one frame so that its Ended phase can be seen.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Moved);
    // Moving down by 0.25 of the height is 0.25 * 600 = 150 pixels, negative because y grows
    // upwards here.
    EXPECT_EQ(input.getTouch(1).deltaPosition, Vec2(0, -150));

    feed(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));                    // takes the freed number 0
    feed(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)); // made up from the mouse: ignored
    feed(finger(SDL_FINGERMOTION, 12345, 0.1f, 0.1f));              // never went down: ignored
    input.beginFrame();
    // The two are finger 7 and the still resting 42, which is Stationary because it had no event
    // this frame. Either ignored event would raise the count.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(SdlInputTest, GamepadSticksTriggersAndButtons) {
    feed(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    feed(padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -16384)); // half up
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1.0f);
    // SDL's stick y is negative upwards, so -16384 is half up. The range beyond the 0.2 dead zone
    // is stretched back to 0..1: 0.3 / 0.8 = 0.375.
    EXPECT_NEAR(input.getAxis("Vertical"), (0.5f - 0.2f) / 0.8f, 1e-3f);

    feed(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 3000)); // inside the dead zone
    feed(padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 0));
    feed(padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis(SdlInput::kBrakeAxis), 1.0f);
    EXPECT_FLOAT_EQ(input.getAxis(SdlInput::kThrottleAxis), 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1.0f); // brake pedal backs up

    // A second pad: the strongest input wins.
    feed(padAxis(5, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384));
    input.beginFrame();
    // Triggers use a smaller dead zone of 0.05, so half pressed gives 0.45 / 0.95, about 0.474.
    EXPECT_NEAR(input.getAxis(SdlInput::kThrottleAxis), (0.5f - 0.05f) / 0.95f, 1e-3f);
    // Pad 3's full brake at -1 outweighs pad 5's throttle at about 0.474; the two are not summed.
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1.0f);

    feed(padButton(3, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
    feed(padButton(5, SDL_CONTROLLER_BUTTON_A, true));
    input.beginFrame();
    EXPECT_TRUE(input.getKeyDown(KeyCode::RightShift));
    EXPECT_TRUE(input.getKeyDown(KeyCode::Return));
    // One button sets both its mapped key, here Return, and its own joystick button code.
    EXPECT_TRUE(input.getKey(SdlInput::kJoystickButton0 + SDL_CONTROLLER_BUTTON_A));

    // Unplugging pad 3 lets go of what it held and of its axes.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 3;
    feed(gone);
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp(KeyCode::RightShift));
    // Return is held by pad 5, so removing pad 3 must not release it.
    EXPECT_TRUE(input.getKey(KeyCode::Return));
    EXPECT_FLOAT_EQ(input.getAxis(SdlInput::kBrakeAxis), 0.0f);
    // With the brake gone, pad 5's half-pressed throttle is what still drives Vertical forward.
    EXPECT_GT(input.getAxis("Vertical"), 0.0f);
}

// Escape is held here by the keyboard and by pad button B. Releasing B only drops one holder, so
// key-up must wait until the keyboard lets go too.
TEST_F(SdlInputTest, SharedKeyStaysHeldWhileAnyHolderHoldsIt) {
    feed(key(SDLK_ESCAPE, true));
    feed(padButton(1, SDL_CONTROLLER_BUTTON_B, true));
    feed(padButton(1, SDL_CONTROLLER_BUTTON_B, false));
    input.beginFrame();
    EXPECT_TRUE(input.getKey(KeyCode::Escape));
    EXPECT_FALSE(input.getKeyUp(KeyCode::Escape));
    feed(key(SDLK_ESCAPE, false));
    input.beginFrame();
    EXPECT_TRUE(input.getKeyUp(KeyCode::Escape));
}

TEST_F(SdlInputTest, TextAndFocusLoss) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "Zoë");
    feed(t);
    feed(key(SDLK_w, true));
    input.beginFrame();
    EXPECT_EQ(input.textThisFrame(), "Zoë");
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // A false result means the event was not consumed, even though it releases the held keys.
    EXPECT_FALSE(sdl.handleEvent(focus, input)); // the window still sees it
    input.beginFrame();
    // No key-up for W was fed, so the focus loss alone must release it; otherwise the key would
    // stay held and the next press would not count as new.
    EXPECT_FALSE(input.getKey(KeyCode::W));
    // After focus returns a fresh press registers again.
    feed(key(SDLK_w, true));
    input.beginFrame();
    EXPECT_TRUE(input.getKeyDown(KeyCode::W));
}
