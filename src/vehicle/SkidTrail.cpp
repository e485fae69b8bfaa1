#include "vehicle/SkidTrail.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"

using namespace eng;

namespace vehicle {

void SkidTrail::reflect(TypeBuilder<SkidTrail>& b) {
    ENG_FIELD(b, width);
    ENG_FIELD(b, minStep);
    ENG_FIELD(b, maxRay);
    ENG_FIELD(b, lift);
    ENG_FIELD(b, maxPoints);
    ENG_FIELD(b, material);
}

void SkidTrail::start() {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "skid strip";
    // The strip is drawn by a child held at the world origin, so its vertices
    // stay in world space however the trail object is moved.
    GameObject* strip = world().createObject("Strip", transform());
    strip->addComponent<MeshFilter>()->mesh = mesh_;
    auto* r = strip->addComponent<MeshRenderer>();
    r->castShadows = false;
    if (material)
        r->setSharedMaterial(material);
    strip_ = strip->transform();
    lateUpdate();
}

void SkidTrail::lateUpdate() {
    if (!mesh_)
        return;
    Transform* t = transform();
    if (strip_ && t->version() != builtVersion_) {
        strip_->setPositionAndRotation(Vec3::zero(), Quat::identity());
        builtVersion_ = t->version();
    }
    Vec3 p = t->position();
    if (int(points_.size()) >= maxPoints || (!points_.empty() && (p - points_.back()).magnitude() < minStep))
        return;
    size_t before = points_.size();
    tryAddPoint(p);
    if (points_.size() != before && points_.size() >= 2)
        rebuild();
}

void SkidTrail::tryAddPoint(const Vec3& p) {
    auto* physics = world().getSystem<PhysicsSystem>();
    if (!physics)
        return;
    // The car's own body may lie under the wheel's mount: the farthest hit is the road.
    auto hits = physics->physics().raycastAll(p + Vec3(0, 0.05f, 0), Vec3::down(), maxRay);
    const PhysicsRayHit* ground = nullptr;
    for (auto& h : hits)
        if (!ground || h.distance > ground->distance)
            ground = &h;
    if (!ground)
        return;
    points_.push_back(ground->point + ground->normal * lift);
    normals_.push_back(ground->normal);
}

void SkidTrail::rebuild() {
    size_t n = points_.size();
    std::vector<Vec3> v(n * 2), nn(n * 2);
    std::vector<Vec2> uv(n * 2);
    std::vector<uint32_t> idx;
    idx.reserve((n - 1) * 6);
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 dir = i + 1 < n ? points_[i + 1] - points_[i] : points_[i] - points_[i - 1];
        Vec3 side = Vec3::cross(normals_[i], dir).normalized() * (width * 0.5f);
        if (i > 0)
            along += (points_[i] - points_[i - 1]).magnitude();
        v[2 * i] = points_[i] - side;
        v[2 * i + 1] = points_[i] + side;
        nn[2 * i] = nn[2 * i + 1] = normals_[i];
        uv[2 * i] = {0, along / (width * 4)};
        uv[2 * i + 1] = {1, along / (width * 4)};
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Wound so the strip faces up, as the built-in plane does.
        idx.insert(idx.end(), {a, c, d, a, d, b});
    }
    mesh_->clear();
    mesh_->setVertices(std::move(v));
    mesh_->setNormals(std::move(nn));
    mesh_->setUV(std::move(uv));
    mesh_->setTriangles(idx);
    mesh_->recalculateBounds();
}

} // namespace vehicle
