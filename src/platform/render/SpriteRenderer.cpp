/*
 * Draws a picture as one quad, scaled to the picture's size and placed by the object's transform.
 * All sprites share the same quad mesh, and those without a material of their own share one per
 * texture; colour and flipping travel in the draw item, so they need no separate material.
 */
#include "platform/render/SpriteRenderer.h"

#include <map>

#include "platform/core/Transform.h"
#include "platform/render/RendererFields.h"

namespace eng {

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& b) {
    rendererFields(b);
    ENG_FIELD(b, sprite);
    ENG_FIELD(b, color);
    ENG_FIELD(b, flipX);
    ENG_FIELD(b, flipY);
    ENG_FIELD(b, pixelsPerUnit);
}

namespace {
// Sprites with the same picture share one material so they batch.
const Material* spriteMaterial(const TexturePtr& tex) {
    static std::map<const Texture*, std::pair<std::weak_ptr<Texture>, MaterialPtr>> cache;
    auto it = cache.find(tex.get());
    // The key is a bare address, which a new texture may reuse after the old one is gone; the weak
    // pointer tells the two apart.
    if (it != cache.end() && it->second.first.lock() == tex)
        return it->second.second.get();
    auto m = std::make_shared<Material>(ShaderKind::Sprite, "Sprite");
    m->setMainTexture(tex);
    cache[tex.get()] = {tex, m};
    return m.get();
}
const Mesh* unitQuad() {
    static MeshPtr q = meshes::quad(1.0f);
    return q.get();
}
} // namespace

void SpriteRenderer::collect(RenderFrame& frame, uint32_t id) {
    if (!sprite)
        return;
    const Material* mat = materials_.empty() || !materials_[0] ? spriteMaterial(sprite) : materials_[0].get();
    // Zero or negative falls back to 100, so a 256 pixel wide picture is 2.56 units wide.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    Vec3 size(sprite->width() / ppu, sprite->height() / ppu, 1);
    DrawItem it;
    it.mesh = unitQuad();
    it.material = mat;
    it.world = transform()->localToWorldMatrix() * Mat4::scale(size);
    it.tint = color;
    // A flip is scale -1 with offset 1, which sends u = 0 to 1 and u = 1 to 0.
    it.uvRect = {flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f};
    it.sortingOrder = sortingOrder;
    it.layer = layerBit();
    it.castShadows = false;
    it.receiveShadows = false;
    it.id = id;
    frame.items.push_back(it);
}

} // namespace eng
