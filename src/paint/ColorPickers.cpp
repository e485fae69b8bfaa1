/*
 * Pickers store a palette index in the profile under the current car, and loaders read it back
 * when they start and colour their material. A picker holds no material of its own: it finds the
 * tagged object in the world and recolours through the loader there. It also marks the palette as
 * the latest source of that colour, which PaintLoader checks before it lets a loader colour its
 * copy. Body and underglow follow the same path with separate keys.
 */
#include "paint/ColorPickers.h"

#include "paint/StoredPaint.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/RenderFields.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"

using namespace eng;
namespace keys = profile::keys;

namespace paint {

namespace {
// The palette has eight slots; anything else stored leaves the colour alone.
constexpr int kPaletteSlots = 8;

void applyStored(const std::vector<Color>& colors, Material* mat, const profile::IntKey& stored) {
    const std::string& key = stored.name;
    int k = profile::read(stored);
    // An index outside 0..7 is dropped silently. One inside that range but past this list, such as
    // 6 with five colours, is logged below instead.
    if (k < 0 || k >= kPaletteSlots)
        return;
    if (k >= static_cast<int>(colors.size())) {
        LOG_WARN("paint: %s = %d but the palette has %d colours", key.c_str(), k,
                 static_cast<int>(colors.size()));
        return;
    }
    if (mat)
        mat->setColor(colors[k]);
}

bool pick(const std::vector<Color>& colors, int id, const char* what) {
    if (id >= 0 && id < static_cast<int>(colors.size()))
        return true;
    LOG_WARN("paint: %s palette has no entry %d", what, id);
    return false;
}
} // namespace

void ColorPicker::reflect(TypeBuilder<ColorPicker>& b) {
    ENG_FIELD(b, Colors);
    ENG_OP(b, SetColor);
}

void ColorPicker::SetColor(int id) {
    int n = profile::read(keys::CarID());
    // Stored before the car is looked up, so the choice is kept even when no tagged car is there
    // to recolour.
    profile::write(keys::CarColor(n), id);
    markColorSource(n, ColorPart::Body, ColorSource::Palette);
    GameObject* car = world().findWithTag("vehicle");
    if (!car || !pick(Colors, id, "body"))
        return;
    // The colour comes from the picker's list, while the loader uses its own at the next start, so
    // both lists need the same order.
    if (auto* loader = car->getComponentInChildren<ColorLoader>(true); loader && loader->mat)
        loader->mat->setColor(Colors[id]);
}

void ColorLoader::reflect(TypeBuilder<ColorLoader>& b) {
    ENG_FIELD(b, Colors);
    ENG_FIELD(b, mat);
    ENG_FIELD(b, CarID);
}

void ColorLoader::start() {
    // The key uses this loader's own CarID, not the profile's current car that the pickers write
    // for.
    applyStored(Colors, mat.get(), keys::CarColor(CarID));
}

void NeonColorPicker::reflect(TypeBuilder<NeonColorPicker>& b) {
    ENG_FIELD(b, Colors);
    ENG_OP(b, SetColor);
}

void NeonColorPicker::SetColor(int id) {
    int n = profile::read(keys::CarID());
    profile::write(keys::NeonColor(n), id);
    markColorSource(n, ColorPart::Neon, ColorSource::Palette);
    GameObject* glow = world().findWithTag("Neon");
    if (!glow || !pick(Colors, id, "underglow"))
        return;
    // The loader is looked up on the tagged object itself, whereas the body picker searches the
    // car's children.
    if (auto* loader = glow->getComponent<NeonColorLoader>(); loader && loader->mat)
        loader->mat->setColor(Colors[id]);
}

void NeonColorLoader::reflect(TypeBuilder<NeonColorLoader>& b) {
    ENG_FIELD(b, Colors);
    ENG_FIELD(b, mat);
    ENG_FIELD(b, CarID);
}

void NeonColorLoader::start() {
    applyStored(Colors, mat.get(), keys::NeonColor(CarID));
}

} // namespace paint
