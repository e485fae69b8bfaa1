#pragma once

namespace eng {
class Registry;
// The UI toolkit's and the on-screen controls' component types.
void registerUi(Registry& r);
} // namespace eng
