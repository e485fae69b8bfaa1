#pragma once

namespace eng {
class Registry;
}

namespace paint {

// Registers every component type of this folder.
void registerPaint(eng::Registry& r);

} // namespace paint
