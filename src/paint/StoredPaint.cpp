/*
 * Reads one car's paint choices from the profile store and decides whether the paint screen or a
 * palette coloured a part last. The key names are the save format: renaming one leaves the values
 * already stored under it unread.
 */
#include "paint/StoredPaint.h"

#include "paint/LiveryFile.h"

#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/ProfileStore.h"

using namespace eng;
using profile::store;

namespace paint {

// The two overloads differ in where the number goes: carKey(2, "RedMat") gives "2RedMat",
// carKey("Plate", 2) gives "Plate2".
std::string carKey(int car, const char* suffix) {
    return std::to_string(car) + suffix;
}

std::string carKey(const char* prefix, int car) {
    return prefix + std::to_string(car);
}

TexturePtr listEntry(const std::vector<TexturePtr>& list, int index, const char* what) {
    if (index >= 0 && index < static_cast<int>(list.size()))
        return list[index];
    LOG_WARN("paint: %s index %d is outside 0..%d; left unchanged", what, index,
             static_cast<int>(list.size()) - 1);
    return nullptr;
}

TexturePtr chosenLivery(int car, int selected, const std::vector<TexturePtr>& list) {
    // The painted choice is tested first, so its marker value is not looked up as a list index.
    return selected == kPaintedLivery ? loadLiveryTexture(car) : listEntry(list, selected, "livery");
}

StoredPaint StoredPaint::read(int c) {
    SaveStore& s = store();
    // Defaults apply key by key and repeat the struct's initialisers, so change both together.
    StoredPaint p;
    p.R = s.getFloat(carKey(c, "RedMat"), 0);
    p.G = s.getFloat(carKey(c, "GreenMat"), 0);
    p.B = s.getFloat(carKey(c, "BlueMat"), 0);
    p.Glossiness = s.getFloat(carKey(c, "GlossMat"), 0.95f);
    p.Metallic = s.getFloat(carKey(c, "MetalMat"), 0);
    p.SelectedLivery = s.getInt(carKey(c, "Livery"), 0);
    p.gR = s.getFloat(carKey(c, "GlassR"), 0);
    p.gG = s.getFloat(carKey(c, "GlassG"), 0);
    p.gB = s.getFloat(carKey(c, "GlassB"), 0);
    p.gA = s.getFloat(carKey(c, "GlassA"), 1);
    p.nR = s.getFloat(carKey(c, "neonR"), 0);
    p.nG = s.getFloat(carKey(c, "neonG"), 0);
    p.nB = s.getFloat(carKey(c, "neonB"), 0);
    p.PlateIndex = s.getInt(carKey("Plate", c), 0);
    p.PlateText = s.getString(carKey("Plate_Text", c), "STS");
    p.DecalsIndex = s.getInt(carKey("WindShield_Decal", c), -1);
    return p;
}

namespace {
std::string sourceKey(int car, ColorPart part) {
    return carKey(car, part == ColorPart::Body ? "BodyColorFrom" : "NeonColorFrom");
}
} // namespace

void markColorSource(int car, ColorPart part, ColorSource source) {
    store().setInt(sourceKey(car, part), static_cast<int>(source));
}

ColorSource lastColorSource(int car, ColorPart part) {
    SaveStore& s = store();
    // 0 stands for no mark, as the stored sources are 1 and 2.
    int mark = s.getInt(sourceKey(car, part), 0);
    if (mark == static_cast<int>(ColorSource::Palette) || mark == static_cast<int>(ColorSource::PaintScreen))
        return static_cast<ColorSource>(mark);
    // The key's presence decides, not its value, because a black paint also stores 0.
    return s.hasKey(carKey(car, part == ColorPart::Body ? "RedMat" : "neonR")) ? ColorSource::PaintScreen
                                                                               : ColorSource::Palette;
}

} // namespace paint
