#pragma once

namespace eng {
class Registry;
}

namespace profile {

// Registers every component type of this folder.
void registerProfile(eng::Registry& r);

} // namespace profile
