#include "paint/PaintLoader.h"

#include "paint/ColorPickers.h"
#include "paint/StoredPaint.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"
#include "profile/UiFields.h"

using namespace eng;

namespace paint {

void PaintLoader::reflect(TypeBuilder<PaintLoader>& b) {
    ENG_FIELD(b, CarIndex);
    ENG_FIELD(b, Paint);
    ENG_FIELD(b, Glass);
    ENG_FIELD(b, Neon);
    ENG_FIELD(b, Plate);
    ENG_FIELD(b, Decal);
    ENG_FIELD(b, Livery);
    ENG_FIELD(b, Plates);
    ENG_FIELD(b, Decals);
    ENG_FIELD(b, CompleteAlpha);
    ENG_FIELD(b, PlateTexts);
}

MaterialPtr PaintLoader::ownCopy(const MaterialPtr& shared) {
    if (!shared)
        return nullptr;
    // Parked cars of the same model share the model's materials; this car's
    // paint must not show on them.
    MaterialPtr copy = shared->clone();
    for (RendererComponent* r : gameObject()->getComponentsInChildren<RendererComponent>(true)) {
        std::vector<MaterialPtr> slots = r->sharedMaterials();
        bool hit = false;
        for (MaterialPtr& m : slots)
            if (m == shared) {
                m = copy;
                hit = true;
            }
        if (hit)
            r->setSharedMaterials(std::move(slots));
    }
    return copy;
}

namespace {
// The palette loaders of this car: when the palette was set last they colour
// the car's copy, else they stay out of it. One that already ran has left its
// colour on the shared material, which the copy was taken from.
template <class Loader>
void composeWithPalette(GameObject* car, const MaterialPtr& shared, const MaterialPtr& copy,
                        bool paletteWins) {
    for (Loader* l : car->getComponentsInChildren<Loader>(true)) {
        if (l->mat != shared)
            continue;
        l->mat = copy;
        if (!paletteWins)
            l->setEnabled(false);
    }
}
} // namespace

void PaintLoader::start() {
    const int c = CarIndex;
    const StoredPaint p = StoredPaint::read(c);
    GameObject* car = gameObject();

    if (MaterialPtr body = ownCopy(Paint)) {
        bool palette = lastColorSource(c, ColorPart::Body) == ColorSource::Palette;
        composeWithPalette<ColorLoader>(car, Paint, body, palette);
        if (!palette)
            body->setColor("_Color", Color(p.R, p.G, p.B, 1));
        body->setFloat("_Glossiness", p.Glossiness);
        body->setFloat("_Metallic", p.Metallic);
        // A missing file, a picture that does not decode or an index outside
        // the list keeps the body's texture.
        if (TexturePtr t = chosenLivery(c, p.SelectedLivery, Livery))
            body->setMainTexture(t);
    }
    if (MaterialPtr glass = ownCopy(Glass))
        glass->setColor("_Color", Color(p.gR, p.gG, p.gB, p.gA));
    if (MaterialPtr glow = ownCopy(Neon)) {
        bool palette = lastColorSource(c, ColorPart::Neon) == ColorSource::Palette;
        composeWithPalette<NeonColorLoader>(car, Neon, glow, palette);
        if (!palette)
            glow->setColor("_Color", Color(p.nR, p.nG, p.nB, 1));
    }
    if (MaterialPtr plate = ownCopy(Plate))
        if (TexturePtr t = listEntry(Plates, p.PlateIndex, "plate"))
            plate->setMainTexture(t);
    if (MaterialPtr decal = ownCopy(Decal)) {
        if (p.DecalsIndex == -1)
            decal->setMainTexture(CompleteAlpha);
        else if (TexturePtr t = listEntry(Decals, p.DecalsIndex, "windscreen decal"))
            decal->setMainTexture(t);
    }
    for (const Ref<GameObject>& label : PlateTexts)
        profile::UiFields::setText(label.get(), p.PlateText);
}

} // namespace paint
