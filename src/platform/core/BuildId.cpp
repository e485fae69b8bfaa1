#include "platform/core/BuildId.h"

#ifndef PARKING_BUILD_ID
#define PARKING_BUILD_ID "dev"
#endif

namespace eng {

const char* buildId() {
    return PARKING_BUILD_ID;
}

} // namespace eng
