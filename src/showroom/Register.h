#pragma once

namespace eng {
class Registry;
}

namespace showroom {

// Registers every component type of this folder.
void registerShowroom(eng::Registry& r);

} // namespace showroom
