/*
 * Hands the folder's component types to the engine's registry. The guard under the key "paint"
 * ends a repeated call before any type is registered twice. A component type added to this folder
 * needs its header and its own ENG_REFLECT line here.
 */
#include "paint/Register.h"

#include "paint/ChangeColor.h"
#include "paint/ColorPickers.h"
#include "paint/MaterialSwap.h"
#include "paint/NightLights.h"
#include "paint/PaintLoader.h"
#include "paint/PlateImages.h"
#include "paint/PlateLabel.h"
#include "paint/RandomPaint.h"
#include "paint/TexturePainter.h"
#include "platform/core/Registry.h"

namespace paint {

void registerPaint(eng::Registry& r) {
    if (!r.once("paint"))
        return;
    ENG_REFLECT(r, ChangeColor);
    ENG_REFLECT(r, ColorPicker);
    ENG_REFLECT(r, ColorLoader);
    ENG_REFLECT(r, NeonColorPicker);
    ENG_REFLECT(r, NeonColorLoader);
    ENG_REFLECT(r, RandomColor);
    ENG_REFLECT(r, RandomNeonColor);
    ENG_REFLECT(r, Neon);
    ENG_REFLECT(r, PlateLoader);
    ENG_REFLECT(r, ImageLoader);
    ENG_REFLECT(r, PaintLoader);
    ENG_REFLECT(r, PlateLabel);
    ENG_REFLECT(r, MaterialSwap);
    ENG_REFLECT(r, TexturePainter);
    ENG_REFLECT(r, NightLights);
}

} // namespace paint
