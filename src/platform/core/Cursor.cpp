/*
 * Remembers the name of the picture last set and passes each picture to one installed handler;
 * without a handler only the name is kept.
 */
#include "platform/core/Cursor.h"

namespace eng {
namespace {
std::string g_current;
std::function<void(const CursorImage&)> g_handler;
} // namespace

void Cursor::set(const CursorImage& image) {
    g_current = image.rgba.empty() ? std::string() : image.name;
    if (g_handler)
        g_handler(image);
}

const std::string& Cursor::current() {
    return g_current;
}

void Cursor::setHandler(std::function<void(const CursorImage&)> fn) {
    g_handler = std::move(fn);
}

} // namespace eng
