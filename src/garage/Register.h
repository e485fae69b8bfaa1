#pragma once

namespace eng {
class Registry;
}

namespace garage {

// Registers every component type of this folder.
void registerGarage(eng::Registry& r);

} // namespace garage
