#pragma once

namespace eng {

// Names the build a file was made by (a hash of the sources and assets it was
// built from), so that data only one build can play back exactly says where it came from.
const char* buildId();

} // namespace eng
