#pragma once

namespace eng {
class Registry;
}

namespace parking {

// Registers every component type of this folder.
void registerParking(eng::Registry& r);

} // namespace parking
