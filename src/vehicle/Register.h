#pragma once

namespace eng {
class Registry;
}

// Registers every component type of this folder.
void registerVehicle(eng::Registry& r);
