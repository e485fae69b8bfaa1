/*
 * Builds flat rectangles and ring arcs as meshes and lets their length or end angle be tweened.
 * Waking prepares the mesh holder, then InitMesh fills the triangles and uvs, which do not depend
 * on size, and calls UpdateShape. UpdateShape recomputes only the vertices and passes all the
 * lists to UpdateMesh. Setters and tweens go through UpdateShape too, so each change of value
 * re-uploads the mesh.
 */
#include "showroom/PrimitiveBase.h"

#include <cmath>

#include "platform/geometry/Mesh.h"
#include "platform/geometry/MeshFilter.h"

using namespace eng;

namespace showroom {

namespace {

template <class C> void baseFields(TypeBuilder<C>& b) {
    b.template field<Vec3>("offset", &C::offset);
    b.template field<Ref<MeshFilter>>("meshFilter", &C::meshFilter);
    b.template field<Ref<Transform>>("cacheTransform", &C::cacheTransform);
    b.template field<std::vector<Vec3>>("vertices", &C::vertices);
    b.template field<std::vector<int>>("triangles", &C::triangles);
    b.template field<std::vector<Vec2>>("uvs", &C::uvs);
}

// Places an extent around the pivot. For an extent of 4, Left gives 0 to 4, Right gives -4 to 0
// and the default -2 to 2, so a Left bar grows in one direction only.
void span(float extent, PivotAlign align, float& lo, float& hi) {
    switch (align) {
    case PivotAlign::Left:
        lo = 0;
        hi = extent;
        break;
    case PivotAlign::Right:
        lo = -extent;
        hi = 0;
        break;
    default:
        lo = -extent / 2;
        hi = extent / 2;
        break;
    }
}

} // namespace

void PrimitiveBase::awake() {
    Init();
    InitMesh();
}

void PrimitiveBase::Init() {
    cacheTransform = transform();
    MeshFilter* mf = getComponent<MeshFilter>();
    if (!mf)
        mf = gameObject()->addComponent<MeshFilter>();
    meshFilter = mf;
    // A new mesh for this object, so writing vertices does not alter one held elsewhere.
    mf->mesh = std::make_shared<Mesh>();
}

// Lets InitMesh run before awake has prepared the object, without replacing a mesh holder that is
// already set.
void PrimitiveBase::initIfNeeded() {
    if (!cacheTransform || !meshFilter)
        Init();
}

void PrimitiveBase::UpdateMesh() {
    if (!meshFilter)
        return;
    if (!meshFilter->mesh)
        meshFilter->mesh = std::make_shared<Mesh>();
    Mesh& m = *meshFilter->mesh;
    m.setVertices(vertices);
    std::vector<uint32_t> tris;
    tris.reserve(triangles.size());
    // Cast to unsigned, a negative index would become a huge one, so it is left out. The lists
    // built by the shapes here contain none.
    for (int i : triangles)
        if (i >= 0)
            tris.push_back(uint32_t(i));
    m.setTriangles(tris);
    m.setUV(uvs);
    // Flat on XZ: every vertex faces up, which keeps lit panel materials even.
    m.setNormals(std::vector<Vec3>(vertices.size(), Vec3{0, 1, 0}));
}

// ---- rectangle ----

void RectMesh::reflect(TypeBuilder<RectMesh>& b) {
    baseFields(b);
    ENG_FIELD(b, m_Width);
    ENG_FIELD(b, m_Length);
    ENG_FIELD(b, widthAlign);
    ENG_FIELD(b, lengthAlign);
    b.property<float>(
        "length", [](const RectMesh& r) { return r.length(); }, [](RectMesh& r, float v) { r.setLength(v); });
    ENG_OP(b, UpdateShape);
}

void RectMesh::setLength(float v) {
    m_Length = v;
    UpdateShape();
}

void RectMesh::InitMesh() {
    initIfNeeded();
    // Corners are numbered 0 and 1 along the near edge and 2 and 3 along the far one. Both
    // triangles wind the same way, and the uvs follow the same numbering, so the vertex order in
    // UpdateShape must match.
    triangles = {0, 2, 3, 0, 3, 1};
    uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    UpdateShape();
}

void RectMesh::UpdateShape() {
    float x0, x1, z0, z1;
    span(m_Width, widthAlign, x0, x1);
    span(m_Length, lengthAlign, z0, z1);
    const float y = 0;
    vertices = {Vec3{x0, y, z0} + offset, Vec3{x1, y, z0} + offset, Vec3{x0, y, z1} + offset,
                Vec3{x1, y, z1} + offset};
    UpdateMesh();
}

Tween RectMesh::DoLength(float endValue, float duration, float delay) {
    // The tween reads and writes through the accessors, so each step rebuilds the vertices and the
    // bar visibly grows.
    return Tween::to<float>(
               this, [this] { return length(); }, [this](const float& v) { setLength(v); }, endValue,
               duration)
        .setDelay(delay);
}

// ---- ring arc ----

void RingMesh::reflect(TypeBuilder<RingMesh>& b) {
    baseFields(b);
    ENG_FIELD(b, segment);
    ENG_FIELD(b, ringWidth);
    ENG_FIELD(b, _ringRadius);
    ENG_FIELD(b, _angleBegin);
    ENG_FIELD(b, _angleEnd);
    b.property<float>(
        "AngleBegin", [](const RingMesh& r) { return r.AngleBegin(); },
        [](RingMesh& r, float v) { r.setAngleBegin(v); });
    b.property<float>(
        "AngleEnd", [](const RingMesh& r) { return r.AngleEnd(); },
        [](RingMesh& r, float v) { r.setAngleEnd(v); });
    ENG_OP(b, UpdateShape);
}

void RingMesh::setAngleBegin(float v) {
    _angleBegin = v;
    UpdateShape();
}

void RingMesh::setAngleEnd(float v) {
    _angleEnd = v;
    UpdateShape();
}

void RingMesh::InitMesh() {
    initIfNeeded();
    // At least one segment, since the uv loop divides by this count.
    segment = std::max(segment, 1);
    triangles.clear();
    triangles.reserve(size_t(6 * segment));
    for (int j = 0; j < segment; ++j) {
        // Each step along the arc adds an inner and an outer vertex, so segment j starts at 2 * j
        // and shares its last pair with the next. Four segments need 24 indices and 10 vertices.
        const int a = 2 * j;
        triangles.insert(triangles.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    uvs.clear();
    uvs.reserve(size_t(2 * segment + 2));
    for (int k = 0; k <= segment; ++k) {
        const float v = float(k) / float(segment);
        uvs.push_back({0, v});
        uvs.push_back({1, v});
    }
    UpdateShape();
}

void RingMesh::UpdateShape() {
    // A segment count edited after start would not match the triangle list.
    const int n = std::max(segment, 1);
    // The radius is the middle of the band: radius 5 with width 2 spans 4 to 6.
    const float ri = _ringRadius - ringWidth / 2, ro = _ringRadius + ringWidth / 2;
    vertices.clear();
    vertices.reserve(size_t(2 * n + 2));
    for (int k = 0; k <= n; ++k) {
        // Angles are in degrees and spread evenly, both ends included. From 0 to 90 with four
        // segments, k = 2 lies at 45. Equal begin and end angles give an arc with no area, which
        // is how a collapsed ring looks.
        const float theta = (_angleBegin + float(k) * (_angleEnd - _angleBegin) / float(n)) * mathf::Deg2Rad;
        const float c = std::cos(theta), s = std::sin(theta);
        // Inner before outer, the order that the triangle and uv lists rely on.
        vertices.push_back(Vec3{ri * c, 0, ri * s} + offset);
        vertices.push_back(Vec3{ro * c, 0, ro * s} + offset);
    }
    UpdateMesh();
}

Tween RingMesh::DoEndAngle(float endValue, float duration, float delay) {
    // Only the end angle moves, so the arc opens or closes from its fixed begin angle.
    return Tween::to<float>(
               this, [this] { return AngleEnd(); }, [this](const float& v) { setAngleEnd(v); }, endValue,
               duration)
        .setDelay(delay);
}

} // namespace showroom
