#pragma once

namespace eng {
class Registry;
}

// Registers every component type of this folder.
void registerShowroom(eng::Registry& r);
