/*
 * Holds the process-wide quit and headless flags and opens web links. A link passes isAllowedURL
 * first, is then recorded, and goes to the first taker in a fixed order: the installed opener, the
 * headless log line, the system's browser. quit() merely raises a flag that Engine::run reads
 * between frames, so the frame under way still finishes.
 */
#include "platform/app/Application.h"

#include <SDL_error.h>
#include <SDL_misc.h>
#ifndef __ANDROID__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>

#include "platform/log/Log.h"

#ifndef __ANDROID__
extern char** environ;
#endif

namespace eng {
namespace {
bool g_quit = false;
bool g_headless = false;
std::function<void(const std::string&)> g_opener;
std::vector<std::string> g_opened;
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
        // Cut to 200 characters, as a refused string can be of any length.
        LOG_WARN("link refused (only http and https links open): %s", url.substr(0, 200).c_str());
        return false;
    }
    // Recorded before the attempt, so openedURLs() also lists links that then failed to open.
    g_opened.push_back(url);
    if (g_opener) {
        g_opener(url);
        return true;
    }
    if (g_headless) {
        LOG_INFO("link (not opened in headless mode): %s", url.c_str());
        return true;
    }
#ifdef __ANDROID__
    // The system's browser through an intent (posix_spawn is missing below API 28).
    if (SDL_OpenURL(url.c_str()) != 0) {
        LOG_WARN("cannot open link: %s", SDL_GetError());
        return false;
    }
    return true;
#else
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // Does not wait for the program to end: true means that it was started, not that a page was
    // shown. The result is an error number, with 0 for success.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        LOG_WARN("cannot open link: xdg-open is missing");
        return false;
    }
    return true;
#endif
}

// An empty function takes the opener out again and restores the other routes.
void Application::setURLOpener(std::function<void(const std::string&)> opener) {
    g_opener = std::move(opener);
}
const std::vector<std::string>& Application::openedURLs() {
    return g_opened;
}

} // namespace eng
