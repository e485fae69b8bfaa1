#pragma once
#include <string>
#include <vector>

namespace profile {

// The scenes of the build, in build order (what a build index names).
const std::vector<std::string>& buildScenes();

} // namespace profile
