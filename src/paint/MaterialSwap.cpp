/*
 * Copies the look of each From material into its To partner, then repoints the renderers below
 * this object from one to the other. Pairs are matched by index.
 */
#include "paint/MaterialSwap.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

using namespace eng;

namespace paint {

void MaterialSwap::reflect(TypeBuilder<MaterialSwap>& b) {
    ENG_FIELD(b, From);
    ENG_FIELD(b, To);
}

void MaterialSwap::start() {
    if (From.size() != To.size())
        LOG_WARN("paint: %s swaps %d materials for %d; the extra ones are ignored",
                 gameObject()->name().c_str(), static_cast<int>(From.size()), static_cast<int>(To.size()));
    const size_t n = std::min(From.size(), To.size());
    for (size_t i = 0; i < n; ++i) {
        if (!From[i] || !To[i] || From[i] == To[i])
            continue;
        // The assignment below overwrites the whole material, so its picture and name are taken
        // out first. With no picture of its own, To keeps the one copied from From.
        TexturePtr picture = To[i]->mainTexture();
        std::string name = To[i]->name;
        *To[i] = *From[i];
        To[i]->name = name;
        if (picture)
            To[i]->setMainTexture(picture);
    }
    for (RendererComponent* r : gameObject()->getComponentsInChildren<RendererComponent>(true)) {
        std::vector<MaterialPtr> slots = r->sharedMaterials();
        bool hit = false;
        for (MaterialPtr& m : slots)
            for (size_t i = 0; i < n; ++i)
                if (m && m == From[i] && To[i]) {
                    // Stopping at the first match swaps a slot once: with A to B and B to C
                    // listed, a slot holding A ends as B, not C.
                    m = To[i];
                    hit = true;
                    break;
                }
        if (hit)
            r->setSharedMaterials(std::move(slots));
    }
}

} // namespace paint
