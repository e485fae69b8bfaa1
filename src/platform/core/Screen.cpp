/*
 * Keeps the screen size, full-screen flag and quality level in file-level variables that the
 * static methods share. Size changes go to a request handler when one is set, and the stored size
 * then waits for reportSize; without a handler they are stored directly.
 */
#include "platform/core/Screen.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace eng {
namespace {
int g_w = 1280, g_h = 720;
bool g_full = false;
bool g_windowedOnly = false;
bool g_sizeFixed = false;
std::function<void(int, int, bool)> g_resHandler;
std::vector<Resolution> g_resolutions = {{854, 480, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
int g_quality = 2;
std::function<void(int)> g_qualityHandler;
} // namespace

int Screen::width() {
    return g_w;
}
int Screen::height() {
    return g_h;
}
bool Screen::fullScreen() {
    return g_full;
}
void Screen::setFullScreen(bool on) {
    setResolution(g_w, g_h, on);
}
void Screen::setResolution(int w, int h, bool full) {
    // Refused sizes return before any state changes, full-screen flag included. The resolutions
    // list is not consulted, so 800x600 passes.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        LOG_WARN("resolution %dx%d refused", w, h);
        return;
    }
    g_full = full;
    // A fixed size overrides the requested one but lets the mode through: at 1280x720, asking for
    // 1920x1080 full screen passes on 1280x720 with full set.
    if (g_sizeFixed && g_w > 0 && g_h > 0) {
        w = g_w;
        h = g_h;
    }
    if (g_resHandler) {
        g_resHandler(w, h, full && !g_windowedOnly);
    } else {
        g_w = w;
        g_h = h;
    }
}
const std::vector<Resolution>& Screen::resolutions() {
    return g_resolutions;
}
void Screen::setResolutions(std::vector<Resolution> r) {
    g_resolutions = std::move(r);
}
void Screen::reportSize(int w, int h) {
    g_w = w;
    g_h = h;
}
void Screen::setRequestHandler(std::function<void(int, int, bool)> fn) {
    g_resHandler = std::move(fn);
}
void Screen::setWindowedOnly(bool on) {
    g_windowedOnly = on;
}
bool Screen::windowedOnly() {
    return g_windowedOnly;
}
void Screen::setSizeFixed(bool on) {
    g_sizeFixed = on;
}
bool Screen::sizeFixed() {
    return g_sizeFixed;
}

int QualitySettings::level() {
    return g_quality;
}
void QualitySettings::setLevel(int level) {
    // Keeps the level a valid index into the five names; 7 becomes 4. The handler runs even when
    // the level is unchanged.
    level = std::clamp(level, 0, 4);
    g_quality = level;
    if (g_qualityHandler)
        g_qualityHandler(level);
}
const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Fastest", "Fast", "Good", "Beautiful", "Fantastic"};
    return n;
}
void QualitySettings::setChangeHandler(std::function<void(int)> fn) {
    g_qualityHandler = std::move(fn);
}

} // namespace eng
