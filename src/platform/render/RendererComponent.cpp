/*
 * Keeps a renderer's material slots next to a parallel list of flags marking the slots that hold
 * its own clone, and passes visibility changes to the object's components. Setting a shared
 * material clears its flag, so the next request for an own material clones again instead of
 * editing the shared one. The flags are brought to the slots' length before they are read.
 */
#include "platform/render/RendererComponent.h"

#include "platform/core/GameObject.h"
#include "platform/geometry/Mesh.h"

namespace eng {

void RendererComponent::setSharedMaterial(MaterialPtr m) {
    if (materials_.empty())
        materials_.resize(1);
    owned_.resize(materials_.size(), false);
    materials_[0] = std::move(m);
    owned_[0] = false;
}

void RendererComponent::setSharedMaterials(std::vector<MaterialPtr> m) {
    materials_ = std::move(m);
    owned_.assign(materials_.size(), false);
}

MaterialPtr RendererComponent::material() {
    if (materials_.empty()) {
        materials_.push_back(std::make_shared<Material>());
        owned_.assign(1, true);
        return materials_[0];
    }
    owned_.resize(materials_.size(), false);
    if (!owned_[0] && materials_[0]) {
        materials_[0] = materials_[0]->clone();
        owned_[0] = true;
    }
    return materials_[0];
}

std::vector<MaterialPtr> RendererComponent::materials() {
    owned_.resize(materials_.size(), false);
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i] && materials_[i]) {
            materials_[i] = materials_[i]->clone();
            owned_[i] = true;
        }
    return materials_;
}

uint32_t RendererComponent::layerBit() const {
    int l = gameObject()->layer();
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers
    // fall back to bit 0: layer 5 gives 32, layer 40 gives 1.
    return l >= 0 && l < 32 ? (1u << l) : 1u;
}

void RendererComponent::setVisible(bool v) {
    if (v == visible_)
        return;
    // Stored before the hooks run, so a hook reading isVisible() gets the new state.
    visible_ = v;
    // Hooks may add or remove components; walk a snapshot.
    std::vector<Component*> cs;
    for (auto& c : gameObject()->components())
        cs.push_back(c.get());
    Ref<GameObject> self(gameObject());
    for (Component* c : cs) {
        if (!self)
            return;
        if (v)
            c->onBecameVisible();
        else
            c->onBecameInvisible();
    }
}

bool RendererComponent::coversNoPixel(const Mesh& m, const Mat4& world) {
    return coversNoPixel(m.bounds().transformed(world));
}

bool RendererComponent::coversNoPixel(const Bounds& worldBox) {
    const Vec3 e = worldBox.extents();
    constexpr float kFlat = 1e-6f;
    // One flat axis still leaves a surface: extents (1, 1, 0) count 1 and are drawn, (2, 0, 0)
    // count 2 and are not.
    return int(e.x <= kFlat) + int(e.y <= kFlat) + int(e.z <= kFlat) >= 2;
}

} // namespace eng
