#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct Resolution {
    int width = 1280, height = 720, refreshRate = 60;
};

// Screen state; the window back end applies requests and reports the size.
class Screen {
  public:
    static int width();
    static int height();
    static bool fullScreen();
    static void setFullScreen(bool on);
    static void setResolution(int w, int h, bool fullScreen);
    static const std::vector<Resolution>& resolutions();
    static void setResolutions(std::vector<Resolution> r);
    // Called by the window back end.
    static void reportSize(int w, int h);
    // Window back end hook for resolution and full-screen requests.
    static void setRequestHandler(std::function<void(int, int, bool)> fn);
    // --windowed: full-screen requests are remembered but not applied.
    static void setWindowedOnly(bool on);
    static bool windowedOnly();
    // --size: the window keeps the size it was started with; a scene's size
    // request changes only the full-screen state.
    static void setSizeFixed(bool on);
    static bool sizeFixed();
};

// Graphics quality levels 0 (fastest) to 4 (best).
class QualitySettings {
  public:
    static int level();
    static void setLevel(int level);
    static const std::vector<std::string>& names();
    static void setChangeHandler(std::function<void(int)> fn);
};

} // namespace eng
