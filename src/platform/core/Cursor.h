#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace eng {

// The pointer's picture on desktop; the window back end shows it. Empty
// pixels bring back the system arrow.
struct CursorImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top to bottom
    Vec2 hotSpot;              // pixels from the top-left corner
};

class Cursor {
  public:
    static void set(const CursorImage& image);
    // Name of the picture last set ("" for the system arrow).
    static const std::string& current();
    // Window back end hook.
    static void setHandler(std::function<void(const CursorImage&)> fn);
};

} // namespace eng
