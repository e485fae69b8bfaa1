/*
 * Turns an object's mesh into draw items for the frame. collect() picks the mesh through
 * currentMesh(), refreshes the cached world box if its inputs changed, then adds one item per
 * submesh that has a material. Both the filter lookup and the box are cached, since this runs for
 * each frame that is collected.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/RendererFields.h"

namespace eng {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& b) {
    rendererFields(b);
    ENG_FIELD(b, mesh);
    b.property<Color>(
        "color",
        [](const MeshRenderer& c) {
            return c.sharedMaterial() ? c.sharedMaterial()->color() : Color::white();
        },
        [](MeshRenderer& c, Color v) { c.material()->setColor(v); });
}

// A live filter is used without any lookup; with none, the search runs again only after
// lookupVersion() has moved. A filter without a mesh falls back to this renderer's own.
const Mesh* MeshRenderer::currentMesh() const {
    MeshFilter* f = filter_.get();
    if (!f) {
        const unsigned long long version = world().lookupVersion();
        if (filterVersion_ != version) {
            f = getComponent<MeshFilter>();
            filter_ = Ref<MeshFilter>(f);
            filterVersion_ = version;
        }
    }
    if (f && f->mesh)
        return f->mesh.get();
    return mesh.get();
}

// currentMesh() must run first, as it refreshes filter_, which is read next.
MeshPtr MeshRenderer::currentMeshPtr() const {
    const Mesh* m = currentMesh();
    if (MeshFilter* f = filter_.get(); f && f->mesh.get() == m)
        return f->mesh;
    return mesh.get() == m ? mesh : nullptr;
}

void MeshRenderer::collect(RenderFrame& frame, uint32_t id) {
    const Mesh* m = currentMesh();
    if (!m || m->empty() || materials_.empty())
        return;
    const Mat4& world = transform()->localToWorldMatrix();
    const unsigned placement = transform()->version();
    const Bounds& local = m->bounds();
    // The local bounds are compared as well as the version, so a box that changed by itself is
    // caught too.
    if (!boxKnown_ || boxMesh_ != m || boxMeshVersion_ != m->version() || boxPlacement_ != placement ||
        boxLocal_.min != local.min || boxLocal_.max != local.max || boxLocal_.valid != local.valid) {
        boxLocal_ = local;
        box_ = local.transformed(world);
        boxEmpty_ = coversNoPixel(box_);
        boxMesh_ = m;
        boxMeshVersion_ = m->version();
        boxPlacement_ = placement;
        boxKnown_ = true;
    }
    if (boxEmpty_)
        return;
    const Bounds& box = box_;
    const int subs = std::max(1, m->submeshCount());
    const uint32_t layer = layerBit();
    for (int s = 0; s < subs; ++s) {
        // The last material serves the submeshes beyond the list: with 3 submeshes and 2 materials
        // the indices are 0, 1, 1. A null entry leaves its submesh undrawn.
        const Material* mat = materials_[std::min<size_t>(s, materials_.size() - 1)].get();
        if (!mat)
            continue;
        // Filled where it lies: a frame holds about a thousand of these.
        DrawItem& it = frame.items.emplace_back();
        // Mesh and material go in as plain pointers, so both must outlive the use of the frame.
        it.mesh = m;
        it.submesh = s;
        it.material = mat;
        it.world = world;
        it.sortingOrder = sortingOrder;
        it.layer = layer;
        it.castShadows = castShadows;
        it.receiveShadows = receiveShadows;
        it.id = id;
        it.bounds = box;
    }
}

} // namespace eng
