/*
 * Draws game random numbers from one shared Mersenne Twister; its fixed starting seed makes runs
 * repeat unless seed is called.
 */
#include "platform/core/Random.h"

namespace eng {

std::mt19937& Random::engine() {
    static std::mt19937 gen(12345u);
    return gen;
}
void Random::seed(uint32_t s) {
    engine().seed(s);
}
float Random::value() {
    // 24 random bits over [0, 2^24 - 1] so both ends are reachable.
    uint32_t bits = engine()() >> 8;
    return float(bits) / float((1u << 24) - 1);
}
float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}
int Random::range(int lo, int hi) {
    if (hi <= lo)
        return lo;
    // The distribution includes both ends, hence hi - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(engine());
}

} // namespace eng
