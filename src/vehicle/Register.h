#pragma once

namespace eng {
class Registry;
}

namespace vehicle {

// Registers every component type of this folder.
void registerVehicle(eng::Registry& r);

} // namespace vehicle
