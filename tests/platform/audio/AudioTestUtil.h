#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audiotest {

inline std::shared_ptr<eng::AudioClip> sine(double hz, double seconds, int rate = 44100, float amp = 0.5f) {
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(std::lround(amp * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    return eng::AudioClip::fromSamples("sine", rate, 1, std::move(s));
}

// One channel of an interleaved clip, as floats in [-1, 1].
inline std::vector<float> channel(const eng::AudioClip& clip, int ch) {
    std::vector<float> out(clip.frames());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = clip.samples()[i * size_t(clip.channels()) + size_t(ch)] / 32768.0f;
    return out;
}

// Frequency of a steady tone from its rising zero crossings (interpolated
// between samples), over the span where the signal is above `gate`.
inline double toneFrequency(const std::vector<float>& x, int rate, float gate = 0.05f) {
    size_t first = 0, last = x.size();
    while (first < x.size() && std::fabs(x[first]) < gate)
        ++first;
    while (last > first && std::fabs(x[last - 1]) < gate)
        --last;
    // Skip the edges, where the mixer ramps the gain.
    size_t margin = size_t(rate / 100);
    if (last - first < 4 * margin)
        return 0.0;
    first += margin;
    last -= margin;
    double t0 = -1, t1 = -1;
    int crossings = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            double t = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (t0 < 0)
                t0 = t;
            t1 = t;
            ++crossings;
        }
    }
    if (crossings < 3)
        return 0.0;
    return double(crossings - 1) / ((t1 - t0) / rate);
}

inline double rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

// Where a stereo take is sounding, less 10 ms at either end.
struct Span {
    size_t begin = 0, end = 0;
};
inline Span sounding(const std::vector<float>& a, const std::vector<float>& b, int rate, float gate = 0.02f) {
    auto loud = [&](size_t i) { return std::fabs(a[i]) > gate || std::fabs(b[i]) > gate; };
    size_t first = 0, last = a.size();
    while (first < last && !loud(first))
        ++first;
    while (last > first && !loud(last - 1))
        --last;
    size_t margin = size_t(rate / 100);
    if (last - first < 4 * margin)
        return {};
    return {first + margin, last - margin};
}
inline double rms(const std::vector<float>& x, Span s) {
    return rms(std::vector<float>(x.begin() + long(s.begin), x.begin() + long(s.end)));
}

} // namespace audiotest
