#include "parking/GhostCar.h"

#include <algorithm>

#include "parking/ReplayRecorder.h"
#include "platform/core/BuildId.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/PlayerCarInput.h"

using namespace eng;

namespace parking {

void GhostCar::reflect(TypeBuilder<GhostCar>& b) {
    ENG_FIELD(b, note).runtime();
    ENG_FIELD(b, shown).runtime();
    ENG_FIELD(b, step).runtime();
    ENG_FIELD(b, tint);
}

void GhostCar::show(const LevelId& level) {
    if (!hasBestReplay(level))
        return;
    Result<Replay> r = loadBestReplay(level);
    if (!r) {
        note = r.error();
        LOG_WARN("ghost: %s; no ghost is shown", note.c_str());
        return;
    }
    if (r->buildId != buildId()) {
        note = "the best run was recorded by another build (" + r->buildId + ", this is " + buildId() +
               ") and cannot be shown";
        LOG_INFO("ghost: %s", note.c_str());
        return;
    }
    if (r->steps.empty())
        return;
    replay_ = std::move(*r);
    loaded_ = true;
}

void GhostCar::build() {
    GameObject* car = input_->gameObject();
    Transform* root = car->transform();
    body_ = world().createObject("Ghost");
    Quat toLocal = root->rotation().inverse();
    Vec3 rootScale = root->lossyScale();
    for (MeshRenderer* src : car->getComponentsInChildren<MeshRenderer>()) {
        const Mesh* mesh = src->currentMesh();
        if (!mesh || !src->enabled())
            continue;
        MeshPtr shared = src->mesh;
        if (MeshFilter* f = src->getComponent<MeshFilter>())
            shared = f->mesh;
        if (!shared)
            continue;
        Transform* t = src->transform();
        GameObject* piece = world().createObject("GhostPart", body_->transform());
        piece->transform()->setLocalPosition(root->inverseTransformPoint(t->position()));
        piece->transform()->setLocalRotation(toLocal * t->rotation());
        Vec3 s = t->lossyScale();
        piece->transform()->setLocalScale({s.x / rootScale.x, s.y / rootScale.y, s.z / rootScale.z});
        auto* r = piece->addComponent<MeshRenderer>();
        r->mesh = shared;
        r->castShadows = false;
        r->receiveShadows = false;
        std::vector<MaterialPtr> mats;
        for (size_t i = 0; i < std::max<size_t>(1, src->sharedMaterials().size()); ++i) {
            auto m = std::make_shared<Material>(ShaderKind::Glass, "Ghost");
            m->setColor(tint);
            mats.push_back(m);
        }
        r->setSharedMaterials(std::move(mats));
    }
    shown = true;
}

void GhostCar::fixedUpdate() {
    if (!loaded_)
        return;
    // Counted from the same step the recorder began on, so the two runs line up.
    if (!input_) {
        input_ = findPlayerInput(world());
        if (!input_)
            return;
    }
    ++step;
}

void GhostCar::lateUpdate() {
    if (!loaded_ || !input_)
        return;
    if (!body_)
        build();
    const auto& steps = replay_.steps;
    size_t i = std::min(size_t(step), steps.size() - 1);
    size_t j = std::min(i + 1, steps.size() - 1);
    float f = world().fixedDeltaTime() > 0 ? world().fixedAccumulator() / world().fixedDeltaTime() : 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    body_->transform()->setPosition(Vec3::lerp(steps[i].position, steps[j].position, f));
    body_->transform()->setRotation(Quat::slerp(steps[i].rotation, steps[j].rotation, f));
}

void GhostCar::onDestroy() {
    if (body_)
        world().destroy(body_.get());
}

} // namespace parking
