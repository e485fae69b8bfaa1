#include "vehicle/TurnlightsIndicators.h"
namespace vehicle {} // namespace vehicle
