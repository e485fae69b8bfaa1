#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

void StaticBatch::reflect(TypeBuilder<StaticBatch>& b) {
    ENG_FIELD(b, castShadows);
    ENG_FIELD(b, casterMaterials);
}

void StaticBatch::lateUpdate() {
    if (!built_)
        Build();
}

namespace {

// One submesh of the batch: every triangle drawn with one look.
struct Look {
    MaterialPtr material;
    bool colorInVertices = false;
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> tris;
};

// Normals go through the inverse transpose, so squashed parts keep them square to the surface.
Vec3 normalThrough(const Mat4& inv, const Vec3& n) {
    Vec3 r(inv.at(0, 0) * n.x + inv.at(1, 0) * n.y + inv.at(2, 0) * n.z,
           inv.at(0, 1) * n.x + inv.at(1, 1) * n.y + inv.at(2, 1) * n.z,
           inv.at(0, 2) * n.x + inv.at(1, 2) * n.y + inv.at(2, 2) * n.z);
    const float len = r.magnitude();
    return len > 1e-8f ? r / len : Vec3(0, 1, 0);
}

bool flat(const Bounds& b) {
    const Vec3 e = b.extents();
    constexpr float kFlat = 1e-6f;
    return int(e.x <= kFlat) + int(e.y <= kFlat) + int(e.z <= kFlat) >= 2;
}

// The lit surface multiplies its colour by the vertices', so paints that
// differ only in colour share one submesh with the colour on the vertices.
bool colourInVertices(const Material& m) {
    return m.shader() == ShaderKind::Standard && !m.isTransparent();
}

Look& lookFor(std::vector<Look>& looks, const MaterialPtr& mat) {
    const bool baked = colourInVertices(*mat);
    Material plain = *mat;
    if (baked)
        plain.setColor("_Color", Color::white());
    for (Look& l : looks)
        if (l.colorInVertices == baked && l.material->sameLook(baked ? plain : *mat))
            return l;
    Look& l = looks.emplace_back();
    l.colorInVertices = baked;
    l.material = baked ? std::make_shared<Material>(plain) : mat;
    return l;
}

MeshPtr meshOf(const std::vector<const Look*>& looks, const std::string& name) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    for (const Look* l : looks) {
        pos.insert(pos.end(), l->pos.begin(), l->pos.end());
        nrm.insert(nrm.end(), l->nrm.begin(), l->nrm.end());
        uv.insert(uv.end(), l->uv.begin(), l->uv.end());
        col.insert(col.end(), l->col.begin(), l->col.end());
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->setVertices(std::move(pos));
    mesh->setNormals(std::move(nrm));
    mesh->setUV(std::move(uv));
    mesh->setColors(std::move(col));
    mesh->setSubmeshCount(static_cast<int>(looks.size()));
    uint32_t base = 0;
    for (size_t i = 0; i < looks.size(); ++i) {
        std::vector<uint32_t> tris = looks[i]->tris;
        for (uint32_t& t : tris)
            t += base;
        mesh->setTriangles(tris, static_cast<int>(i));
        base += static_cast<uint32_t>(looks[i]->pos.size());
    }
    mesh->recalculateBounds();
    return mesh;
}

} // namespace

void StaticBatch::Build() {
    built_ = true;
    GameObject* self = gameObject();
    std::vector<MeshRenderer*> sources;
    for (MeshRenderer* r : self->getComponentsInChildren<MeshRenderer>())
        if (r->enabled() && r->gameObject() != self && !r->sharedMaterials().empty() &&
            std::find(made_.begin(), made_.end(), r->gameObject()) == made_.end())
            sources.push_back(r);
    if (sources.empty())
        return;

    const Mat4 toLocal = transform()->worldToLocalMatrix();
    std::vector<Look> looks;
    std::vector<int64_t> remap;
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : sources) {
        const Mesh* m = r->currentMesh();
        if (!m || m->empty())
            continue;
        const Mat4 world = r->transform()->localToWorldMatrix();
        if (flat(m->bounds().transformed(world)))
            continue;
        const Mat4 local = toLocal * world;
        const Mat4 inv = local.inverse();
        const auto& mv = m->vertices();
        const auto& mn = m->normals();
        const auto& mu = m->uv();
        const auto& mc = m->colors();
        const auto& idx = m->indices();
        const auto& mats = r->sharedMaterials();
        const int subs = std::max(1, m->submeshCount());
        for (int s = 0; s < subs; ++s) {
            const MaterialPtr& mat = mats[std::min<size_t>(s, mats.size() - 1)];
            if (!mat)
                continue;
            Look& look = lookFor(looks, mat);
            const Color tint = look.colorInVertices ? mat->color() : Color::white();
            remap.assign(mv.size(), -1);
            const Mesh::Range range = m->submeshRange(s);
            for (uint32_t k = range.start; k < range.start + range.count; ++k) {
                const uint32_t v = idx[k];
                if (remap[v] < 0) {
                    remap[v] = static_cast<int64_t>(look.pos.size());
                    look.pos.push_back(local.multiplyPoint3x4(mv[v]));
                    look.nrm.push_back(v < mn.size() ? normalThrough(inv, mn[v]) : Vec3(0, 1, 0));
                    look.uv.push_back(v < mu.size() ? mu[v] : Vec2(0, 0));
                    const Color c = v < mc.size() ? mc[v] : Color::white();
                    look.col.push_back(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
                }
                look.tris.push_back(static_cast<uint32_t>(remap[v]));
            }
        }
        merged.push_back(r);
    }
    if (looks.empty())
        return;

    // Small parts (lamps, trim, chrome) lie inside the body's shadow: only the named looks cast.
    std::vector<const Look*> casting, plain;
    for (const Look& l : looks) {
        const bool casts = castShadows && (casterMaterials.empty() ||
                                           std::find(casterMaterials.begin(), casterMaterials.end(),
                                                     l.material->name) != casterMaterials.end());
        (casts ? casting : plain).push_back(&l);
    }
    auto addRenderer = [&](const std::vector<const Look*>& part, const std::string& name, bool casts) {
        if (part.empty())
            return;
        GameObject* batch = world().createObject(name, transform());
        made_.push_back(batch);
        batch->setLayer(self->layer());
        batch->addComponent<MeshFilter>()->mesh = meshOf(part, name);
        auto* renderer = batch->addComponent<MeshRenderer>();
        std::vector<MaterialPtr> mats;
        for (const Look* l : part)
            mats.push_back(l->material);
        renderer->setSharedMaterials(std::move(mats));
        renderer->castShadows = casts;
    };
    addRenderer(casting, self->name() + " batch", true);
    addRenderer(plain, self->name() + " batch (no shadow)", false);
    for (MeshRenderer* r : merged)
        r->setEnabled(false);
}

} // namespace eng
