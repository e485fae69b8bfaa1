#pragma once

namespace eng {
class Registry;
}

// Registers every component type of this folder.
void registerGarage(eng::Registry& r);
