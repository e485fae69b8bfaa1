#pragma once
// Fields every drawable shares, listed once for the renderer types.
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

namespace eng {

// "material" is slot 0 (shared unless set through "color", which edits the
// renderer's own instance).
template <class C> void rendererFields(TypeBuilder<C>& b) {
    enabledField(b);
    b.template property<int>(
        "sortingOrder", [](const C& c) { return c.sortingOrder; }, [](C& c, int v) { c.sortingOrder = v; });
    b.template property<bool>(
        "castShadows", [](const C& c) { return c.castShadows; }, [](C& c, bool v) { c.castShadows = v; });
    b.template property<bool>(
        "receiveShadows", [](const C& c) { return c.receiveShadows; },
        [](C& c, bool v) { c.receiveShadows = v; });
    b.template property<MaterialPtr>(
        "material", [](const C& c) { return c.sharedMaterial(); },
        [](C& c, const MaterialPtr& m) { c.setSharedMaterial(m); });
    b.template property<std::vector<MaterialPtr>>(
        "materials", [](const C& c) { return c.sharedMaterials(); },
        [](C& c, const std::vector<MaterialPtr>& m) { c.setSharedMaterials(m); });
}

} // namespace eng
