/*
 * Owns the SDL window, its OpenGL ES 3.0 context and the video subsystem they need. Opening picks
 * one of three paths: headless creates nothing and only keeps a size, off-screen selects SDL's
 * driver of that name, and windowed makes a resizable or full-screen window. Later calls test the
 * window pointer, so they do little or nothing in headless mode. The stored size follows the
 * drawable's pixels once a window exists, and is read again after the mode or resolution changes.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/log/Log.h"

namespace eng {

bool displayAvailable() {
#if defined(__ANDROID__)
    return true;
#else
    // With video already running, its driver answers the question and nothing needs starting or
    // stopping.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* d = SDL_GetCurrentVideoDriver();
        return d && std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
    }
    // SDL falls back to its off-screen driver when no display answers, so a
    // successful init alone proves nothing: ask which driver it picked.
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* d = SDL_GetCurrentVideoDriver();
    // Decided before the subsystem quits, because the driver name belongs to the running driver.
    const bool real = d && std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
#endif
}

Window::~Window() {
    close();
}

// Reopening first closes what was open. The open flag is set only on success, and a failure after
// video has started goes through close(), which releases whatever had been made so far.
bool Window::open(const WindowOptions& options) {
    close();
    options_ = options;
    width_ = std::max(1, options.width);
    height_ = std::max(1, options.height);
    if (options.mode == DisplayMode::Headless) {
        open_ = true;
        return true;
    }
    if (options.mode == DisplayMode::Offscreen) {
        // Must be set before the video subsystem starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LOG_ERROR("window: cannot start video: %s", SDL_GetError());
        return false;
    }
    // From here close() must balance the init above; SDL counts subsystem starts, so other users
    // of video are unaffected.
    ownsVideo_ = true;
    // The attributes have to be set before the window is created, since SDL uses them to choose
    // its pixel format and later the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
    // The screen is all a phone has, and the game is drawn for landscape: a
    // resizable window without this hint lets the activity turn to portrait.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    fullscreen_ = true;
    flags |= SDL_WINDOW_FULLSCREEN;
#else
    fullscreen_ = options.fullscreen && !options.forbidFullscreen && options.mode == DisplayMode::Windowed;
    if (options.mode == DisplayMode::Windowed)
        flags |= SDL_WINDOW_RESIZABLE;
    if (fullscreen_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                               height_, flags);
    if (!window_) {
        LOG_ERROR("window: cannot create a %dx%d window: %s", width_, height_, SDL_GetError());
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        LOG_ERROR("window: cannot create an OpenGL ES 3.0 context: %s", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Only a real window waits for the display; off-screen frames run unthrottled.
    SDL_GL_SetSwapInterval(options.vsync && options.mode == DisplayMode::Windowed ? 1 : 0);
    // The drawable may differ from the requested size: 1280x720 on a display with scale 2 can give
    // 2560x1440 pixels.
    refreshSize();
    open_ = true;
    LOG_INFO("window: %dx%d on the %s video driver", width_, height_, SDL_GetCurrentVideoDriver());
    return true;
}

// Releases in reverse order of creation: the context before its window, and both before video
// quits. Each handle is cleared, so a second call, such as the destructor's after an explicit
// close, finds nothing to do.
void Window::close() {
    if (cursor_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
        cursor_ = nullptr;
    }
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
    open_ = false;
}

void Window::setCursor(const CursorImage& image) {
    if (!window_)
        return;
    SDL_Cursor* made = nullptr;
    // Four bytes per pixel are required, so a 32x32 cursor needs at least 4096. An image that
    // fails this test gives the default arrow without a warning.
    if (!image.rgba.empty() && image.width > 0 && image.height > 0 &&
        image.rgba.size() >= size_t(image.width) * size_t(image.height) * 4) {
        // The surface borrows the image's pixels instead of copying them, so it must be freed
        // before the image can go away.
        SDL_Surface* surf =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                               image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surf) {
            made = SDL_CreateColorCursor(surf, int(image.hotSpot.x), int(image.hotSpot.y));
            SDL_FreeSurface(surf);
        }
        if (!made)
            LOG_WARN("window: cursor '%s' could not be made (%s); keeping the arrow", image.name.c_str(),
                     SDL_GetError());
    }
    // The new cursor is put in place before the old one is freed, so the one being shown is never
    // the one destroyed.
    SDL_SetCursor(made ? made : SDL_GetDefaultCursor());
    if (cursor_)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
    cursor_ = made;
}

// Returns true only when the size really changed. If SDL reports no usable size, the previous
// values stay.
bool Window::refreshSize() {
    if (!window_)
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0)
        return false;
    const bool changed = w != width_ || h != height_;
    width_ = w;
    height_ = h;
    return changed;
}

void Window::setFullscreen(bool on) {
    if (options_.forbidFullscreen || options_.mode != DisplayMode::Windowed)
        on = false;
#ifdef __ANDROID__
    on = window_ != nullptr; // leaving full screen would only uncover the system bars
#endif
    // No switch is needed, or there is no window to switch; without one the flag ends up false.
    if (!window_ || on == fullscreen_) {
        fullscreen_ = on && window_;
        return;
    }
    // Kept in window units, not drawable pixels, because SDL_SetWindowSize expects the same units
    // on the way back.
    if (on)
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    // On failure the flag keeps its old value, which still matches what is on screen.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LOG_WARN("window: full-screen switch failed: %s", SDL_GetError());
        return;
    }
    // Not every window manager (or none at all) gives the old size back.
    if (!on && windowedW_ > 0 && windowedH_ > 0)
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
    fullscreen_ = on;
    refreshSize();
}

void Window::setResolution(int width, int height, bool fullscreen) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (!window_) {
        width_ = width;
        height_ = height;
        return;
    }
    // Off-screen surfaces are fixed at creation; only a real window resizes.
    if (options_.mode == DisplayMode::Windowed) {
        // The mode goes first: leaving full screen restores the remembered size, which the
        // requested one must then override. The test below reads the resulting state, as
        // setFullscreen() can refuse the request.
        setFullscreen(fullscreen);
        if (!fullscreen_)
            SDL_SetWindowSize(window_, width, height);
    }
    refreshSize();
}

// Tries the cheapest way first: take the context that is already current, then make the stored one
// current, and only then create another. A newly created context has none of the earlier GL
// objects, and the return value does not tell which case applied.
bool Window::adoptContext() {
    if (!window_)
        return false;
    if (SDL_GLContext current = SDL_GL_GetCurrentContext()) {
        context_ = current;
        return true;
    }
    if (context_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0)
        return true;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        LOG_ERROR("window: no OpenGL ES context can be made again: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    return true;
}

bool Window::replaceContextForTesting() {
    if (!window_ || !context_)
        return false;
    // Detached first so that the context is not current when deleted. The replacement starts
    // empty, so GL names made before this call mean nothing in it.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        return false;
    SDL_GL_MakeCurrent(window_, context_);
    return true;
}

void Window::swap() {
    if (window_ && context_)
        SDL_GL_SwapWindow(window_);
}

} // namespace eng
