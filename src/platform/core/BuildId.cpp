#include "platform/core/BuildId.h"

// PARKING_BUILD_ID, rewritten by the build whenever the tree changes.
#include "BuildIdValue.h"

namespace eng {

const char* buildId() {
    return PARKING_BUILD_ID;
}

} // namespace eng
