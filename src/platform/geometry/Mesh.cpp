/*
 * Holds a triangle mesh's arrays on the CPU and builds a few ready-made shapes into such meshes.
 * Setters first bring back released arrays and drop the refill, then change the data and bump the
 * version counters by which a renderer can tell its GPU copy is stale. Indices of all submeshes
 * sit in one list cut into ranges, so vertices have to be set before the triangles that use them.
 * Growth at the end takes a cheaper path that records where the changes begin. The shape functions
 * collect vertices in a builder, which corrects the winding and hands over a finished mesh.
 */
#include "platform/geometry/Mesh.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace eng {

// Makes no GL call, so the last owner may let go on any thread: push takes a lock, and ignores a
// handle whose kind is still None.
Mesh::~Mesh() {
    GpuReleaseQueue::push(gpu_);
}

bool Mesh::releaseCpuCopy() const {
    // Without a refill this gives false, as such a mesh is never released; on a second call it
    // gives true and leaves the saved counts alone, which would otherwise be overwritten with
    // zeros.
    if (!refill_ || released_)
        return released_;
    Mesh& self = const_cast<Mesh&>(*this);
    // The counts must be saved before the arrays go: empty() answers from them while released, and
    // refillNow compares the refilled arrays with them.
    releasedVertices_ = vertices_.size();
    releasedIndices_ = indices_.size();
    // Swapped with empty ones: clear() would keep the memory.
    std::vector<Vec3>().swap(self.vertices_);
    std::vector<Vec3>().swap(self.normals_);
    std::vector<Vec2>().swap(self.uv_);
    std::vector<Color>().swap(self.colors_);
    std::vector<uint32_t>().swap(self.indices_);
    released_ = true;
    return true;
}

// Versions are not bumped, since the content is the same and the GPU copy still matches. The
// refill is kept on success, so the mesh can be released again.
void Mesh::refillNow() const {
    // Readers are const; what they get back is the mesh's own, unchanged content.
    Mesh& self = const_cast<Mesh&>(*this);
    // Cleared before the refill runs, so a reader called from inside it does not come back here,
    // and a failed refill is not tried again by each later reader.
    released_ = false;
    Arrays a;
    const bool ok = refill_ && refill_(a);
    // Only vertex and index counts are compared; they are what the submesh ranges and the indices
    // depend on.
    if (!ok || a.vertices.size() != releasedVertices_ || a.indices.size() != releasedIndices_) {
        // Ranges that point past the arrays would draw garbage: the mesh goes empty instead.
        LOG_ERROR("render: mesh '%s' could not get its arrays back (%s); it draws nothing now", name.c_str(),
                  ok ? "its source changed" : "its source cannot be read");
        self.submeshes_.clear();
        self.refill_ = nullptr;
        return;
    }
    self.vertices_ = std::move(a.vertices);
    self.normals_ = std::move(a.normals);
    self.uv_ = std::move(a.uv);
    self.colors_ = std::move(a.colors);
    self.indices_ = std::move(a.indices);
}

Mesh::Range Mesh::submeshRange(int i) const {
    // A bad index yields the range {0, 0}, which selects no triangles.
    if (i < 0 || i >= static_cast<int>(submeshes_.size()))
        return {};
    return submeshes_[i];
}

std::vector<uint32_t> Mesh::triangles(int submesh) const {
    const Range r = submeshRange(submesh);
    const std::vector<uint32_t>& idx = indices();
    return {idx.begin() + r.start, idx.begin() + r.start + r.count};
}

void Mesh::setVertices(std::vector<Vec3> v) {
    // Needed even though the vertices are replaced: the other arrays must be present again, and a
    // refill kept past this point would later bring the old vertices back.
    own();
    vertices_ = std::move(v);
    recalculateBounds();
    touch();
}
void Mesh::setNormals(std::vector<Vec3> n) {
    own();
    normals_ = std::move(n);
    touch();
}
void Mesh::setUV(std::vector<Vec2> uv) {
    own();
    uv_ = std::move(uv);
    touch();
}
void Mesh::setColors(std::vector<Color> c) {
    own();
    colors_ = std::move(c);
    touch();
}

void Mesh::setSubmeshCount(int n) {
    own();
    const size_t want = static_cast<size_t>(std::max(0, n));
    // Shrinking cuts the index list after the last range kept: with ranges {0, 6} and {6, 3}, a
    // count of 1 leaves 6 indices. A count of zero or less empties it.
    if (want < submeshes_.size())
        indices_.resize(want ? submeshes_[want - 1].start + submeshes_[want - 1].count : 0);
    // Added submeshes start at the end of the list with no indices, so setTriangles can insert
    // there.
    submeshes_.resize(want, Range{static_cast<uint32_t>(indices_.size()), 0});
    touch();
}

void Mesh::setTriangles(const std::vector<uint32_t>& tris, int submesh) {
    if (submesh < 0)
        return;
    own();
    // Has to come before the reference to the range is taken below, because growing the vector may
    // move its elements.
    if (submesh >= static_cast<int>(submeshes_.size()))
        setSubmeshCount(submesh + 1);
    std::vector<uint32_t> dst;
    dst.reserve(tris.size());
    size_t dropped = 0;
    // Indices are checked against the vertices present now, so triangles set on a mesh without
    // vertices are all dropped.
    const uint32_t n = static_cast<uint32_t>(vertices_.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) {
            ++dropped;
            continue;
        }
        dst.insert(dst.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    if (dropped || tris.size() % 3)
        LOG_WARN("render: mesh '%s': dropped %zu triangles with indices past %u vertices (or a partial one)",
                 name.c_str(), dropped, n);
    // All submeshes share one index list, so the GPU copy is one buffer and
    // the triangles are held once; the submeshes after this one move along.
    Range& r = submeshes_[submesh];
    const auto at = indices_.begin() + r.start;
    // An equal count overwrites in place, and no other range has to move.
    if (dst.size() == r.count) {
        std::copy(dst.begin(), dst.end(), at);
    } else {
        indices_.insert(indices_.erase(at, at + r.count), dst.begin(), dst.end());
        // Signed, because the new list may be shorter. If submesh 0 goes from 6 to 9 indices, the
        // shift is 3 and a submesh that started at 6 now starts at 9.
        const int64_t shift = int64_t(dst.size()) - int64_t(r.count);
        r.count = static_cast<uint32_t>(dst.size());
        for (size_t k = size_t(submesh) + 1; k < submeshes_.size(); ++k)
            submeshes_[k].start = static_cast<uint32_t>(int64_t(submeshes_[k].start) + shift);
    }
    touch();
}

// Does not call own(): that would run the refill for arrays about to be thrown away. The released
// flag must fall together with the refill, or the next reader would try to refill from nothing.
void Mesh::clear() {
    refill_ = nullptr;
    released_ = false;
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    indices_.clear();
    submeshes_.clear();
    bounds_ = {};
    touch();
}

void Mesh::recalculateNormals() {
    own();
    std::vector<Vec3> n(vertices_.size(), Vec3::zero());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vec3& a = vertices_[indices_[i]];
        const Vec3& b = vertices_[indices_[i + 1]];
        const Vec3& c = vertices_[indices_[i + 2]];
        // Left-handed with clockwise front faces: the outward normal is (b-a) x (c-a).
        Vec3 f = Vec3::cross(b - a, c - a);
        // The cross product is left at full length, twice the triangle's area, so larger triangles
        // weigh more in the shared normal. Vertices duplicated along a seam are not joined and
        // keep separate normals.
        n[indices_[i]] += f;
        n[indices_[i + 1]] += f;
        n[indices_[i + 2]] += f;
    }
    for (Vec3& v : n)
        v = v.normalized();
    normals_ = std::move(n);
    touch();
}

void Mesh::editTail(size_t first, std::span<const Vec3> v, std::span<const Vec3> n, std::span<const Vec2> uv,
                    std::span<const uint32_t> tris, const Bounds& bounds) {
    own();
    // Appended triangles go to the end of the one index list, so a second submesh would make their
    // owner unclear; a start past the last vertex would leave a gap of unset ones.
    if (submeshes_.size() > 1 || first > vertices_.size() || n.size() != v.size() || uv.size() != v.size()) {
        LOG_WARN("render: mesh '%s': tail edit does not fit the mesh; ignored", name.c_str());
        return;
    }
    // The mesh never shrinks here: with 10 vertices, 4 written from 8 give 12, while 3 written
    // from 2 leave 10.
    const size_t count = std::max(vertices_.size(), first + v.size());
    vertices_.resize(count);
    normals_.resize(count, Vec3::up());
    uv_.resize(count);
    // Colours stay absent if the mesh has none; otherwise new vertices become white and
    // overwritten ones keep their colour.
    if (!colors_.empty())
        colors_.resize(count, Color::white());
    std::copy(v.begin(), v.end(), vertices_.begin() + long(first));
    std::copy(n.begin(), n.end(), normals_.begin() + long(first));
    std::copy(uv.begin(), uv.end(), uv_.begin() + long(first));
    const size_t indexFrom = indices_.size();
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        if (tris[i] >= count || tris[i + 1] >= count || tris[i + 2] >= count) {
            ++dropped;
            continue;
        }
        indices_.insert(indices_.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    if (dropped || tris.size() % 3)
        LOG_WARN("render: mesh '%s': dropped %zu appended triangles past %zu vertices (or a partial one)",
                 name.c_str(), dropped, count);
    submeshes_.assign(1, {0, static_cast<uint32_t>(indices_.size())});
    bounds_ = bounds;
    // The lowest start wins, so several edits between two uploads are covered by one range running
    // to the end.
    tailVertexFrom_ = std::min(tailVertexFrom_, first);
    tailIndexFrom_ = std::min(tailIndexFrom_, indexFrom);
    // Only this counter moves. Calling touch() would also bump the layout version and force a
    // whole rebuild of the GPU copy.
    ++version_;
}

void Mesh::reserve(size_t vertices, size_t indices) {
    own();
    vertices_.reserve(vertices);
    normals_.reserve(vertices);
    uv_.reserve(vertices);
    if (!colors_.empty())
        colors_.reserve(vertices);
    indices_.reserve(indices);
}

Mesh::TailChange Mesh::takeTailChange() const {
    // The sizes read below must be those of the full arrays; released ones are empty and would
    // reset both marks to 0.
    filled();
    TailChange c{tailVertexFrom_, tailIndexFrom_};
    // Marks at the end mean nothing has changed, so a second call without an edit between returns
    // the two sizes. Taking the change consumes it.
    tailVertexFrom_ = vertices_.size();
    tailIndexFrom_ = indices_.size();
    return c;
}

void Mesh::recalculateBounds() {
    filled();
    // With no vertices the box stays at its default, with valid false.
    bounds_ = {};
    for (const Vec3& v : vertices_)
        bounds_.encapsulate(v);
}

namespace meshes {

namespace {

struct Builder {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;

    // Corners counter-clockwise as seen from the front; the triangles come out clockwise.
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
              Vec2 uvScale = {1, 1}) {
        uint32_t base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {a, b, c, d});
        n.insert(n.end(), {normal, normal, normal, normal});
        uv.insert(uv.end(), {Vec2(0, 0), Vec2(uvScale.x, 0), Vec2(uvScale.x, uvScale.y), Vec2(0, uvScale.y)});
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }

    // Flips any triangle whose winding disagrees with its stored normals.
    void orientByNormals() {
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vec3 f = Vec3::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
            // The sum serves as well as the mean, as only the sign of the dot product matters.
            // Swapping two corners reverses the winding.
            Vec3 avg = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
            if (Vec3::dot(f, avg) < 0)
                std::swap(idx[i + 1], idx[i + 2]);
        }
    }

    // Moves the vertex arrays out, so a builder makes one mesh. Vertices go in before triangles,
    // which are checked against them.
    MeshPtr build(const char* name) {
        orientByNormals();
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUV(std::move(uv));
        m->setTriangles(idx, 0);
        return m;
    }
};

} // namespace

MeshPtr cube(float size) {
    Builder b;
    const float h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& nrm : normals) {
        // The top and bottom faces cannot use the world's up, which is parallel to their normal
        // and would give a zero right vector; they take +Z and -Z.
        Vec3 up = std::fabs(nrm.y) > 0.5f ? Vec3(0, 0, nrm.y > 0 ? 1.0f : -1.0f) : Vec3::up();
        Vec3 right = Vec3::cross(up, -nrm); // the viewer's right when looking at the face
        Vec3 c = nrm * h, r = right * h, u = up * h;
        b.quad(c - r - u, c + r - u, c + r + u, c - r + u, nrm);
    }
    return b.build("Cube");
}

MeshPtr plane(float size, int segments, float tiles) {
    Builder b;
    segments = std::max(1, segments);
    const float step = size / segments, h = size * 0.5f;
    for (int z = 0; z <= segments; ++z)
        for (int x = 0; x <= segments; ++x) {
            b.v.push_back({-h + x * step, 0, -h + z * step});
            b.n.push_back(Vec3::up());
            b.uv.push_back({tiles * x / segments, tiles * z / segments});
        }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int z = 0; z < segments; ++z)
        for (int x = 0; x < segments; ++x) {
            uint32_t i = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
            // As listed these face down, and orientByNormals turns them to +Y. With 2 segments a
            // row has 3 vertices, so the last cell starts at 4 and uses 4, 5, 8 and 4, 8, 7.
            b.idx.insert(b.idx.end(), {i, i + 1, i + row + 1, i, i + row + 1, i + row});
        }
    b.orientByNormals();
    return b.build("Plane");
}

MeshPtr quad(float size) {
    Builder b;
    const float h = size * 0.5f;
    b.quad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    return b.build("Quad");
}

MeshPtr sphere(float radius, int segments, int rings) {
    Builder b;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        float phi = mathf::PI * r / rings;
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * mathf::PI * s / segments;
            Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            b.v.push_back(n * radius);
            b.n.push_back(n);
            b.uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t i = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            // Ring 0 is a single point at the bottom pole, so this triangle would have two equal
            // corners; the other one collapses likewise at the top. The defaults give 24 * 30 =
            // 720 triangles.
            if (r != 0)
                b.idx.insert(b.idx.end(), {i, i + 1, i + row + 1});
            if (r != rings - 1)
                b.idx.insert(b.idx.end(), {i, i + row + 1, i + row});
        }
    b.orientByNormals();
    return b.build("Sphere");
}

MeshPtr cylinder(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float t = 2.0f * mathf::PI * s / segments;
        Vec3 n(std::cos(t), 0, std::sin(t));
        b.v.push_back(n * radius + Vec3(0, -h, 0));
        b.v.push_back(n * radius + Vec3(0, h, 0));
        b.n.push_back(n);
        b.n.push_back(n);
        b.uv.push_back({static_cast<float>(s) / segments, 0});
        b.uv.push_back({static_cast<float>(s) / segments, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices come in pairs, bottom then top, so column s starts at 2s.
        uint32_t i = static_cast<uint32_t>(s) * 2;
        b.idx.insert(b.idx.end(), {i, i + 2, i + 3, i, i + 3, i + 1});
    }
    // Caps need their own rim vertices, since their normals point along Y and those of the side
    // point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vec3 n(0, cap ? 1.0f : -1.0f, 0);
        uint32_t centre = static_cast<uint32_t>(b.v.size());
        b.v.push_back({0, y, 0});
        b.n.push_back(n);
        b.uv.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float t = 2.0f * mathf::PI * s / segments;
            b.v.push_back({std::cos(t) * radius, y, std::sin(t) * radius});
            b.n.push_back(n);
            b.uv.push_back({0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
        }
        for (int s = 0; s < segments; ++s)
            b.idx.insert(b.idx.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    b.orientByNormals();
    return b.build("Cylinder");
}

} // namespace meshes

} // namespace eng
