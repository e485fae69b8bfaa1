#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Screen.h"

namespace eng {

// Application-level services: quit, links, screen and quality settings.
class Application {
  public:
    static void quit();
    static bool quitRequested();
    static void clearQuit();
    // Opens http and https links only, through the desktop's opener (never a
    // shell string); anything else is refused with a log line.
    static bool openURL(const std::string& url);
    static bool isAllowedURL(const std::string& url);
    // Tests and headless runs record links instead of opening them.
    static void setURLOpener(std::function<void(const std::string&)> opener);
    static const std::vector<std::string>& openedURLs();
    static bool isHeadless();
    static void setHeadless(bool h);
};

} // namespace eng
