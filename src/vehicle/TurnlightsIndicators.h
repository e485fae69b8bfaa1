#pragma once
#include "platform/core/Component.h"

// Kept for scenes that carry it; it does nothing.
class TurnlightsIndicators : public eng::Component {};
