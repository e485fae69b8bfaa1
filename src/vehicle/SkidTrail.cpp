#include "vehicle/SkidTrail.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"

using namespace eng;

namespace vehicle {

void SkidTrail::reflect(TypeBuilder<SkidTrail>& b) {
    ENG_FIELD(b, width).nonNegative();
    ENG_FIELD(b, minStep).nonNegative();
    ENG_FIELD(b, maxRay).nonNegative();
    ENG_FIELD(b, lift);
    ENG_FIELD(b, maxPoints).nonNegative();
    ENG_FIELD(b, material);
}

void SkidTrail::start() {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "skid strip";
    const size_t room = size_t(std::max(maxPoints, 2));
    mesh_->reserveGpu(room * 2, (room - 1) * 6);
    // The strip is drawn by an object of its own at the world origin, so its
    // vertices are world positions and nothing moves it while the trail
    // object is dragged along; it lives, shows and goes with the trail.
    GameObject* strip = world().createObject("Strip");
    strip->setActive(isActiveAndEnabled());
    strip->addComponent<MeshFilter>()->mesh = mesh_;
    auto* r = strip->addComponent<MeshRenderer>();
    r->castShadows = false;
    if (material)
        r->setSharedMaterial(material);
    strip_ = strip->transform();
    // Started while still on its wheel: the car it belongs to.
    car_ = getComponentInParent<Rigidbody>();
    lateUpdate();
}

void SkidTrail::onEnable() {
    if (strip_)
        strip_->gameObject()->setActive(true);
}
void SkidTrail::onDisable() {
    if (strip_)
        strip_->gameObject()->setActive(false);
}
void SkidTrail::onDestroy() {
    if (strip_)
        world().destroy(strip_->gameObject());
}

void SkidTrail::lateUpdate() {
    if (!mesh_)
        return;
    Transform* t = transform();
    // Steps are measured where the object was, not on the ground below it,
    // which lies a wheel's radius away: a trail left standing adds nothing.
    Vec3 p = t->position();
    if (int(points_.size()) >= maxPoints || (!points_.empty() && (p - laidFrom_).magnitude() < minStep))
        return;
    size_t before = points_.size();
    tryAddPoint(p);
    if (points_.size() == before)
        return;
    laidFrom_ = p;
    if (points_.size() >= 2)
        extendStrip();
}

void SkidTrail::groundBelow(const Vec3& point, const Vec3& normal) {
    groundPoint_ = point;
    groundNormal_ = normal;
    groundFrame_ = world().frameCount();
}

void SkidTrail::tryAddPoint(const Vec3& p) {
    if (groundFrame_ == world().frameCount()) {
        addPoint(groundPoint_, groundNormal_);
        return;
    }
    auto* physics = world().getSystem<PhysicsSystem>();
    if (!physics)
        return;
    // The car's own body may lie under the wheel's mount: the farthest hit is
    // the road. Its body is never that, and skipping it spares a hull test.
    auto hits =
        physics->physics().raycastAll(p + Vec3(0, 0.05f, 0), Vec3::down(), maxRay, kDefaultRaycastLayers,
                                      false, car_ ? car_->bodyId() : kNoPhysicsId);
    const PhysicsRayHit* ground = nullptr;
    for (auto& h : hits)
        if (!ground || h.distance > ground->distance)
            ground = &h;
    if (ground)
        addPoint(ground->point, ground->normal);
}

void SkidTrail::addPoint(const Vec3& ground, const Vec3& normal) {
    // A trail this long is a real slide: room for all of it at once, so it
    // stops reallocating as it grows. Short skids never take that much.
    constexpr size_t kLongTrail = 32;
    if (points_.size() == kLongTrail) {
        const size_t room = size_t(std::max(maxPoints, 2));
        points_.reserve(room);
        normals_.reserve(room);
        along_.reserve(room);
        mesh_->reserve(room * 2, (room - 1) * 6);
    }
    Vec3 q = ground + normal * lift;
    along_.push_back(points_.empty() ? 0.0f : along_.back() + (q - points_.back()).magnitude());
    points_.push_back(q);
    normals_.push_back(normal);
}

void SkidTrail::extendStrip() {
    // The new point settles the row before it and adds the last row. An inner
    // row lies across the bisector of its two segments, so the strip bends
    // smoothly where the wheel turned; the last row lies across its segment.
    const size_t n = points_.size();
    const size_t from = n - 2;
    const Vec3 out = (points_[n - 1] - points_[n - 2]).normalized();
    Vec3 bend = out;
    if (n >= 3) {
        Vec3 both = (points_[n - 2] - points_[n - 3]).normalized() + out;
        if (both.sqrMagnitude() > 1e-6f) // not a turn back on itself
            bend = both;
    }
    Vec3 v[4], nn[4];
    Vec2 uv[4];
    for (size_t k = 0; k < 2; ++k) {
        const size_t i = from + k;
        Vec3 side = Vec3::cross(normals_[i], k == 0 ? bend : out).normalized() * (width * 0.5f);
        v[2 * k] = points_[i] - side;
        v[2 * k + 1] = points_[i] + side;
        nn[2 * k] = nn[2 * k + 1] = normals_[i];
        uv[2 * k] = {0, along_[i] / (width * 4)};
        uv[2 * k + 1] = {1, along_[i] / (width * 4)};
    }
    settled_.encapsulate(v[0]);
    settled_.encapsulate(v[1]);
    Bounds all = settled_;
    all.encapsulate(v[2]);
    all.encapsulate(v[3]);
    const uint32_t a = uint32_t(2 * from), b = a + 1, c = a + 2, d = a + 3;
    // Wound so the strip faces up, as the built-in plane does.
    const uint32_t tris[6] = {a, c, d, a, d, b};
    mesh_->editTail(2 * from, v, nn, uv, tris, all);
}

} // namespace vehicle
