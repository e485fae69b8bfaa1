/*
 * Reads one car's paint choices out of the profile, turns stored picture indexes into textures,
 * and keeps a mark of who coloured the body or the underglow last. Every key is built from the car
 * number, so cars do not share values. An unusable list index gives a logged null, which leaves
 * the caller to keep what it has.
 */
#include "paint/StoredPaint.h"

#include "paint/LiveryFile.h"

#include "platform/log/Log.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

using namespace eng;

namespace paint {

TexturePtr listEntry(const std::vector<TexturePtr>& list, int index, const char* what) {
    // A list of 4 accepts 0..3; an empty list accepts nothing, and its warning then shows the
    // range as 0..-1.
    if (index >= 0 && index < static_cast<int>(list.size()))
        return list[index];
    LOG_WARN("paint: %s index %d is outside 0..%d; left unchanged", what, index,
             static_cast<int>(list.size()) - 1);
    return nullptr;
}

TexturePtr chosenLivery(int car, int selected, const std::vector<TexturePtr>& list) {
    // The painted choice is sorted out first, so its marker value is never used as a list index.
    return selected == kPaintedLivery ? loadLiveryTexture(car) : listEntry(list, selected, "livery");
}

StoredPaint StoredPaint::read(int c) {
    namespace keys = profile::keys;
    using profile::read;
    StoredPaint p;
    p.R = read(keys::RedMat(c));
    p.G = read(keys::GreenMat(c));
    p.B = read(keys::BlueMat(c));
    p.Glossiness = read(keys::GlossMat(c));
    p.Metallic = read(keys::MetalMat(c));
    p.SelectedLivery = read(keys::Livery(c));
    p.gR = read(keys::GlassR(c));
    p.gG = read(keys::GlassG(c));
    p.gB = read(keys::GlassB(c));
    p.gA = read(keys::GlassA(c));
    p.nR = read(keys::NeonR(c));
    p.nG = read(keys::NeonG(c));
    p.nB = read(keys::NeonB(c));
    p.PlateIndex = read(keys::Plate(c));
    p.PlateText = read(keys::PlateText(c));
    p.DecalsIndex = read(keys::WindShieldDecal(c));
    return p;
}

namespace {
profile::IntKey sourceKey(int car, ColorPart part) {
    return profile::keys::ColorFrom(car, part == ColorPart::Body ? profile::ColorSourcePart::Body
                                                                 : profile::ColorSourcePart::Neon);
}
} // namespace

void markColorSource(int car, ColorPart part, ColorSource source) {
    profile::write(sourceKey(car, part), static_cast<int>(source));
}

ColorSource lastColorSource(int car, ColorPart part) {
    int mark = profile::read(sourceKey(car, part));
    if (mark == static_cast<int>(ColorSource::Palette) || mark == static_cast<int>(ColorSource::PaintScreen))
        return static_cast<ColorSource>(mark);
    // Any mark other than the two known values ends up here. The red channel's key alone stands
    // for the whole colour.
    bool confirmed = part == ColorPart::Body ? profile::written(profile::keys::RedMat(car))
                                             : profile::written(profile::keys::NeonR(car));
    return confirmed ? ColorSource::PaintScreen : ColorSource::Palette;
}

} // namespace paint
