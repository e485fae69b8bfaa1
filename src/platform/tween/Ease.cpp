/*
 * Turns linear progress into eased progress and looks curves up by name. ease() settles the two
 * ends first, then evaluates the chosen curve, using the power helpers for the polynomial families
 * and closed formulas for the rest. easeFromName() scans a fixed table. Nothing here keeps state
 * between calls.
 */
#include "platform/tween/Ease.h"

#include <cctype>
#include <cmath>

#include "platform/math/Math.h"

namespace eng {

namespace {

constexpr float kBack = 1.70158f; // about 10% overshoot
// About 2.595. Each half of InOutBack is drawn at half height, so the larger constant keeps the
// overshoot near 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Starts from t, so n = 3 multiplies twice and any n below 2 returns t itself.
float inPow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}
// inPow turned end for end: t = 0.5 with n = 2 gives 1 - 0.25 = 0.75.
float outPow(float t, int n) {
    return 1.0f - inPow(1.0f - t, n);
}
// Each half runs at double speed and half height, so they meet at 0.5. With n = 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875.
float inOutPow(float t, int n) {
    return t < 0.5f ? 0.5f * inPow(2.0f * t, n) : 1.0f - 0.5f * inPow(2.0f - 2.0f * t, n);
}

} // namespace

// NaN fails the first comparison and so returns 0.
float ease(Ease e, float t) {
    // Pinning the ends keeps final values exact whatever the curve's rounding.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    using mathf::PI;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return inPow(t, 2);
    case Ease::OutQuad:
        return outPow(t, 2);
    case Ease::InOutQuad:
        return inOutPow(t, 2);
    case Ease::InCubic:
        return inPow(t, 3);
    case Ease::OutCubic:
        return outPow(t, 3);
    case Ease::InOutCubic:
        return inOutPow(t, 3);
    case Ease::InQuart:
        return inPow(t, 4);
    case Ease::OutQuart:
        return outPow(t, 4);
    case Ease::InOutQuart:
        return inOutPow(t, 4);
    case Ease::InSine:
        return 1.0f - std::cos(t * PI * 0.5f);
    case Ease::OutSine:
        return std::sin(t * PI * 0.5f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(PI * t));
    // The formula alone gives about 0.001 at t = 0, so the exact start depends on the early return
    // above.
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                        : 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * t);
    case Ease::InBack:
        return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
        float u = t - 1.0f;
        return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
        float u = 2.0f * t;
        if (u < 1.0f)
            return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
        // Shifts u from [1, 2) to [-1, 0), where the bracket below reaches 2 as u nears 0 and the
        // result reaches 1.
        u -= 2.0f;
        return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    }
    // Reached only by a value outside the enumerators, which then plays as linear.
    return t;
}

// Leaves out untouched when no name matches, so a caller can preset a default.
bool easeFromName(std::string_view name, Ease& out) {
    static constexpr struct {
        std::string_view name;
        Ease ease;
    } kNames[] = {
        {"linear", Ease::Linear},         {"inquad", Ease::InQuad},   {"outquad", Ease::OutQuad},
        {"inoutquad", Ease::InOutQuad},   {"incubic", Ease::InCubic}, {"outcubic", Ease::OutCubic},
        {"inoutcubic", Ease::InOutCubic}, {"inquart", Ease::InQuart}, {"outquart", Ease::OutQuart},
        {"inoutquart", Ease::InOutQuart}, {"insine", Ease::InSine},   {"outsine", Ease::OutSine},
        {"inoutsine", Ease::InOutSine},   {"inexpo", Ease::InExpo},   {"outexpo", Ease::OutExpo},
        {"inoutexpo", Ease::InOutExpo},   {"inback", Ease::InBack},   {"outback", Ease::OutBack},
        {"inoutback", Ease::InOutBack},
    };
    for (const auto& n : kNames) {
        // Equal lengths also keep the n.name[i] index below in range.
        if (n.name.size() != name.size())
            continue;
        bool same = true;
        // Only the input is lowercased, so table entries must be lowercase. The cast matters
        // because tolower is undefined for negative char values.
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == n.name[i];
        if (same) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

} // namespace eng
