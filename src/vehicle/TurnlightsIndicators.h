#pragma once
#include "platform/core/Component.h"

namespace vehicle {

// Kept for scenes that carry it; it does nothing.
class TurnlightsIndicators : public eng::Component {};

} // namespace vehicle
