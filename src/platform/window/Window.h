#pragma once
#include <string>

#include "platform/core/Cursor.h"

struct SDL_Window;

namespace eng {

enum class DisplayMode { Windowed, Offscreen, Headless };

struct WindowOptions {
    DisplayMode mode = DisplayMode::Windowed;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Keeps requests for full screen from taking over a desktop.
    bool forbidFullscreen = false;
    bool vsync = true;
    std::string title = "Parking";
};

// True when SDL finds a real video device (not its off-screen or dummy driver).
// The app uses it to refuse a windowed start on a machine without a display.
bool displayAvailable();

// The SDL window and its GLES 3.0 context. Headless mode opens nothing and only
// keeps the requested size so screen sizes still read sensibly.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const WindowOptions& options);
    void close();
    bool isOpen() const { return open_; }
    bool hasGl() const { return context_ != nullptr; }
    DisplayMode mode() const { return options_.mode; }

    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Re-reads the drawable size after a resize event; true when it changed.
    bool refreshSize();

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // A resolution request, as a settings screen makes it.
    void setResolution(int width, int height, bool fullscreen);
    void swap();
    // After the system replaced the GL context (a phone's app came back
    // without its own): takes the context now current, or makes one. False
    // when none can be had.
    bool adoptContext();
    // Tests: deletes the context and makes a fresh one, as a phone may.
    bool replaceContextForTesting();
    // Shows a pointer picture (or the system arrow for an empty one).
    void setCursor(const CursorImage& image);

    SDL_Window* sdlWindow() const { return window_; }

  private:
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool open_ = false;
    bool fullscreen_ = false;
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
    int windowedW_ = 0, windowedH_ = 0; // size to return to when leaving full screen
    void* cursor_ = nullptr;            // the SDL cursor shown, owned
};

} // namespace eng
