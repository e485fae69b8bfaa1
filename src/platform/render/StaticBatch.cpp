#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/image/Image.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

void StaticBatch::reflect(TypeBuilder<StaticBatch>& b) {
    ENG_FIELD(b, castShadows);
    ENG_FIELD(b, casterMaterials);
    ENG_FIELD(b, blobShadows);
    ENG_FIELD(b, blobDarkness);
    ENG_FIELD(b, blobMargin);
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

// One submesh of one source placed into a look: what merging did, kept so
// the batch can be merged again from its sources when its arrays are wanted.
struct Piece {
    MeshPtr mesh;
    Mat4 local;
    int submesh = 0;
    size_t look = 0;
    Color tint = Color::white();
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

size_t lookFor(std::vector<Look>& looks, const MaterialPtr& mat) {
    const bool baked = colourInVertices(*mat);
    Material plain = *mat;
    if (baked)
        plain.setColor("_Color", Color::white());
    for (size_t i = 0; i < looks.size(); ++i)
        if (looks[i].colorInVertices == baked && looks[i].material->sameLook(baked ? plain : *mat))
            return i;
    Look& l = looks.emplace_back();
    l.colorInVertices = baked;
    l.material = baked ? std::make_shared<Material>(plain) : mat;
    return looks.size() - 1;
}

void addPiece(Look& look, const Piece& p, std::vector<int64_t>& remap) {
    const Mesh& m = *p.mesh;
    const Mat4 inv = p.local.inverse();
    const auto& mv = m.vertices();
    const auto& mn = m.normals();
    const auto& mu = m.uv();
    const auto& mc = m.colors();
    const auto& idx = m.indices();
    remap.assign(mv.size(), -1);
    const Mesh::Range range = m.submeshRange(p.submesh);
    for (uint32_t k = range.start; k < range.start + range.count; ++k) {
        const uint32_t v = idx[k];
        if (remap[v] < 0) {
            remap[v] = static_cast<int64_t>(look.pos.size());
            look.pos.push_back(p.local.multiplyPoint3x4(mv[v]));
            look.nrm.push_back(v < mn.size() ? normalThrough(inv, mn[v]) : Vec3(0, 1, 0));
            look.uv.push_back(v < mu.size() ? mu[v] : Vec2(0, 0));
            const Color c = v < mc.size() ? mc[v] : Color::white();
            const Color& t = p.tint;
            look.col.push_back(Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a));
        }
        look.tris.push_back(static_cast<uint32_t>(remap[v]));
    }
}

// The looks' arrays one after another, each look's triangles as its own range.
Mesh::Arrays joined(const std::vector<const Look*>& looks, std::vector<uint32_t>* counts) {
    Mesh::Arrays a;
    for (const Look* l : looks) {
        const uint32_t base = static_cast<uint32_t>(a.vertices.size());
        a.vertices.insert(a.vertices.end(), l->pos.begin(), l->pos.end());
        a.normals.insert(a.normals.end(), l->nrm.begin(), l->nrm.end());
        a.uv.insert(a.uv.end(), l->uv.begin(), l->uv.end());
        a.colors.insert(a.colors.end(), l->col.begin(), l->col.end());
        for (uint32_t t : l->tris)
            a.indices.push_back(t + base);
        if (counts)
            counts->push_back(static_cast<uint32_t>(l->tris.size()));
    }
    return a;
}

MeshPtr meshOf(const std::vector<const Look*>& looks, const std::string& name) {
    std::vector<uint32_t> counts;
    Mesh::Arrays a = joined(looks, &counts);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->setVertices(std::move(a.vertices));
    mesh->setNormals(std::move(a.normals));
    mesh->setUV(std::move(a.uv));
    mesh->setColors(std::move(a.colors));
    mesh->setSubmeshCount(static_cast<int>(looks.size()));
    size_t at = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        mesh->setTriangles(
            std::vector<uint32_t>(a.indices.begin() + long(at), a.indices.begin() + long(at + counts[i])),
            static_cast<int>(i));
        at += counts[i];
    }
    mesh->recalculateBounds();
    return mesh;
}

// White with a soft round fall-off in alpha: the patch's darkness is the material's colour.
TexturePtr blobTexture() {
    static std::weak_ptr<Texture> kept;
    if (TexturePtr t = kept.lock())
        return t;
    constexpr int kSize = 64;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Rounded-box distance, so a long car gets a long patch with round ends.
            const float u = std::abs((x + 0.5f) / kSize * 2 - 1), v = std::abs((y + 0.5f) / kSize * 2 - 1);
            const float d = std::sqrt(std::max(u - 0.5f, 0.0f) * std::max(u - 0.5f, 0.0f) +
                                      std::max(v - 0.5f, 0.0f) * std::max(v - 0.5f, 0.0f)) /
                            0.5f;
            const float t = std::clamp(1.0f - d, 0.0f, 1.0f);
            const float a = t * t * (3 - 2 * t);
            uint8_t* px = img.row(y) + x * 4;
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    TexturePtr t = Texture::fromImage(std::move(img));
    t->name = "blob shadow";
    kept = t;
    return t;
}

// A flat patch under `car` (in the batch's space), its footprint grown by `margin`.
void addBlob(Look& look, Transform* car, const std::vector<MeshRenderer*>& parts, const Mat4& toLocal,
             float margin) {
    const Mat4 toCar = car->worldToLocalMatrix();
    Bounds box;
    for (MeshRenderer* r : parts) {
        const Mesh* m = r->currentMesh();
        if (m && !m->empty())
            box.encapsulate(m->bounds().transformed(toCar * r->transform()->localToWorldMatrix()));
    }
    if (!box.valid)
        return;
    const Mat4 place = toLocal * car->localToWorldMatrix();
    // Just above the ground the wheels stand on, below every other flat marking.
    const float y = box.min.y + 0.015f;
    const float x0 = box.min.x - margin, x1 = box.max.x + margin;
    const float z0 = box.min.z - margin, z1 = box.max.z + margin;
    const uint32_t base = static_cast<uint32_t>(look.pos.size());
    const Vec3 corners[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        look.pos.push_back(place.multiplyPoint3x4(corners[i]));
        look.nrm.push_back(Vec3::up());
        look.uv.push_back(uvs[i]);
        look.col.push_back(Color::white());
    }
    // Clockwise seen from above.
    look.tris.insert(look.tris.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
}

// One patch for each object right under `root` whose renderers were merged.
void addBlobs(std::vector<Look>& looks, const std::vector<MeshRenderer*>& merged, const Mat4& toLocal,
              Transform* root, float darkness, float margin) {
    std::vector<std::pair<Transform*, std::vector<MeshRenderer*>>> objects;
    for (MeshRenderer* r : merged) {
        Transform* t = r->transform();
        while (t->parent() && t->parent() != root)
            t = t->parent();
        auto it = std::find_if(objects.begin(), objects.end(), [t](const auto& o) { return o.first == t; });
        if (it == objects.end())
            objects.push_back({t, {r}});
        else
            it->second.push_back(r);
    }
    auto material = std::make_shared<Material>(ShaderKind::Sprite, "Blob shadow");
    material->setColor(Color(0, 0, 0, std::clamp(darkness, 0.0f, 1.0f)));
    material->setMainTexture(blobTexture());
    Look& look = looks.emplace_back();
    look.material = std::move(material);
    for (const auto& [object, parts] : objects)
        addBlob(look, object, parts, toLocal, margin);
    if (look.tris.empty())
        looks.pop_back();
}

// What a batch was made of: the pieces of its sources, and the looks it made
// itself (the shadow patches), kept whole since they are small.
struct Recipe {
    std::vector<Piece> pieces;
    std::vector<std::pair<size_t, Look>> made;
};

// Merges the batch's looks `which` again from their pieces, as Build first did.
Mesh::Refill remerge(std::shared_ptr<const Recipe> recipe, std::vector<size_t> which) {
    return [recipe = std::move(recipe), which = std::move(which)](Mesh::Arrays& out) {
        std::vector<Look> looks(which.size());
        std::vector<int64_t> remap;
        for (const Piece& p : recipe->pieces)
            for (size_t i = 0; i < which.size(); ++i)
                if (which[i] == p.look)
                    addPiece(looks[i], p, remap);
        for (const auto& [index, look] : recipe->made)
            for (size_t i = 0; i < which.size(); ++i)
                if (which[i] == index)
                    looks[i] = look;
        std::vector<const Look*> order;
        for (const Look& l : looks)
            order.push_back(&l);
        out = joined(order, nullptr);
        for (const Piece& p : recipe->pieces)
            p.mesh->releaseCpuCopy();
        return true;
    };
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
    auto recipe = std::make_shared<Recipe>();
    std::vector<Piece>& pieces = recipe->pieces;
    std::vector<int64_t> remap;
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : sources) {
        const Mesh* m = r->currentMesh();
        if (!m || m->empty())
            continue;
        const Mat4 world = r->transform()->localToWorldMatrix();
        if (flat(m->bounds().transformed(world)))
            continue;
        MeshPtr shared = r->currentMeshPtr();
        if (!shared)
            continue;
        const auto& mats = r->sharedMaterials();
        const int subs = std::max(1, m->submeshCount());
        for (int s = 0; s < subs; ++s) {
            const MaterialPtr& mat = mats[std::min<size_t>(s, mats.size() - 1)];
            if (!mat)
                continue;
            Piece p;
            p.mesh = shared;
            p.local = toLocal * world;
            p.submesh = s;
            p.look = lookFor(looks, mat);
            if (looks[p.look].colorInVertices)
                p.tint = mat->color();
            addPiece(looks[p.look], p, remap);
            pieces.push_back(std::move(p));
        }
        merged.push_back(r);
    }
    if (looks.empty())
        return;

    // Small parts (lamps, trim, chrome) lie inside the body's shadow: only the named looks cast.
    std::vector<size_t> casting, plain;
    const size_t mergedLooks = looks.size();
    if (blobShadows) {
        addBlobs(looks, merged, toLocal, transform(), blobDarkness, blobMargin);
        for (size_t i = mergedLooks; i < looks.size(); ++i)
            recipe->made.emplace_back(i, looks[i]);
    }
    for (size_t i = 0; i < looks.size(); ++i) {
        const bool casts =
            castShadows && !blobShadows && i < mergedLooks &&
            (casterMaterials.empty() || std::find(casterMaterials.begin(), casterMaterials.end(),
                                                  looks[i].material->name) != casterMaterials.end());
        (casts ? casting : plain).push_back(i);
    }
    auto addRenderer = [&](const std::vector<size_t>& part, const std::string& name, bool casts) {
        if (part.empty())
            return;
        GameObject* batch = world().createObject(name, transform());
        made_.push_back(batch);
        batch->setLayer(self->layer());
        std::vector<const Look*> partLooks;
        std::vector<MaterialPtr> mats;
        for (size_t i : part) {
            partLooks.push_back(&looks[i]);
            mats.push_back(looks[i].material);
        }
        MeshPtr mesh = meshOf(partLooks, name);
        // Once drawn, the merged arrays go; its sources make them again if needed.
        mesh->setRefill(remerge(recipe, part));
        batch->addComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* renderer = batch->addComponent<MeshRenderer>();
        renderer->setSharedMaterials(std::move(mats));
        renderer->castShadows = casts;
    };
    addRenderer(casting, self->name() + " batch", true);
    addRenderer(plain, self->name() + " batch (no shadow)", false);
    // The sources are drawn by the batch from now on: their models' arrays may go too.
    for (const Piece& p : pieces)
        p.mesh->releaseCpuCopy();
    for (MeshRenderer* r : merged)
        r->setEnabled(false);
}

} // namespace eng
