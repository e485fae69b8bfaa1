#pragma once
// What the paint screen keeps for one car in the profile, and who coloured
// the body and the underglow last: the paint screen or a palette button.
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace paint {

// A stored index into a scene list; null (logged) when it lies outside it.
eng::TexturePtr listEntry(const std::vector<eng::TexturePtr>& list, int index, const char* what);

// The body picture a stored livery choice stands for: the car's painted file
// for the painted choice, else the scene's list entry. Null (logged) when the
// file is missing or does not decode, or the index is outside the list.
eng::TexturePtr chosenLivery(int car, int selected, const std::vector<eng::TexturePtr>& list);

// The paint screen's keys for one car, with the screen's read defaults.
struct StoredPaint {
    float R = 0, G = 0, B = 0;
    float Glossiness = 0.95f, Metallic = 0;
    int SelectedLivery = 0;
    float gR = 0, gG = 0, gB = 0, gA = 1;
    float nR = 0, nG = 0, nB = 0;
    int PlateIndex = 0;
    std::string PlateText = "STS";
    int DecalsIndex = -1;

    static StoredPaint read(int car);
};

enum class ColorSource { Palette = 1, PaintScreen = 2 };
enum class ColorPart { Body, Neon };

// Both the palettes and the paint screen colour a car's body and underglow;
// the one written last shows in the levels.
void markColorSource(int car, ColorPart part, ColorSource source);
// A profile from before the mark: paint confirmed on the screen wins, else the palette.
ColorSource lastColorSource(int car, ColorPart part);

} // namespace paint
