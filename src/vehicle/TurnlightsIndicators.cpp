#include "vehicle/TurnlightsIndicators.h"
