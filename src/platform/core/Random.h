#pragma once
#include <cstdint>
#include <random>

namespace eng {

// Seedable game random. Float ranges include both ends; integer ranges
// exclude the upper bound.
class Random {
  public:
    static void seed(uint32_t s);
    static float range(float minInclusive, float maxInclusive);
    static int range(int minInclusive, int maxExclusive);
    static float value(); // [0, 1]
    static std::mt19937& engine();
};

} // namespace eng
