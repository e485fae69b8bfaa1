#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

extern char** environ;

namespace eng {
namespace {
bool g_quit = false;
bool g_headless = false;
std::function<void(const std::string&)> g_opener;
std::vector<std::string> g_opened;
int g_w = 1280, g_h = 720;
bool g_full = false;
bool g_windowedOnly = false;
std::function<void(int, int, bool)> g_resHandler;
std::vector<Resolution> g_resolutions = {{854, 480, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
int g_quality = 2;
std::function<void(int)> g_qualityHandler;
} // namespace

void Application::quit() {
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit;
}
void Application::clearQuit() {
    g_quit = false;
}
bool Application::isHeadless() {
    return g_headless;
}
void Application::setHeadless(bool h) {
    g_headless = h;
}

bool Application::isAllowedURL(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme)
        return false;
    // No control characters or spaces: the opener gets the link as one argument.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 32 || c == 127; });
}

bool Application::openURL(const std::string& url) {
    if (!isAllowedURL(url)) {
        LOG_WARN("link refused (only http and https links open): %s", url.substr(0, 200).c_str());
        return false;
    }
    g_opened.push_back(url);
    if (g_opener) {
        g_opener(url);
        return true;
    }
    if (g_headless) {
        LOG_INFO("link (not opened in headless mode): %s", url.c_str());
        return true;
    }
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        LOG_WARN("cannot open link: xdg-open is missing");
        return false;
    }
    return true;
}

void Application::setURLOpener(std::function<void(const std::string&)> opener) {
    g_opener = std::move(opener);
}
const std::vector<std::string>& Application::openedURLs() {
    return g_opened;
}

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
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        LOG_WARN("resolution %dx%d refused", w, h);
        return;
    }
    g_full = full;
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

int QualitySettings::level() {
    return g_quality;
}
void QualitySettings::setLevel(int level) {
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
