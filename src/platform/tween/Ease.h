#pragma once
#include <string_view>

namespace eng {

// Easing curves for tweens. Each maps progress 0..1 to an eased value that
// starts at exactly 0 and ends at exactly 1 (the back curves overshoot in
// between).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

// Used when a tween names no curve.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1].
float ease(Ease e, float t);

// "outQuad", "inOutSine", "linear" (case-insensitive); false when unknown.
bool easeFromName(std::string_view name, Ease& out);

} // namespace eng
