#pragma once

namespace eng {
class Registry;
}

// Registers every component type of this folder.
void registerPaint(eng::Registry& r);
