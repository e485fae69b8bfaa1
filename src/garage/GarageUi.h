#pragma once
// Small helpers every garage screen shares: clip swaps on one source, money
// labels, the blur behind the not-enough-money panel, index clamping.
#include <string>

namespace eng {
class AudioSource;
class Component;
class GameObject;
} // namespace eng

namespace garage {

// Swaps the clip and starts it, so a new sound cuts the previous one.
void playClip(eng::AudioSource* source, const std::string& clip);
// "1200 $".
std::string moneyText(int amount);
void setBlur(eng::Component* blur, bool on);
// A stored index outside [0, count) comes back clamped, with one log line naming `what`.
int clampIndex(int index, int count, const char* what);
// One step past either end of a list of `count` comes round to the other end.
int wrapIndex(int index, int count);

} // namespace garage
