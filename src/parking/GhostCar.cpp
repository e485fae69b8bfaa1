/*
 * Plays back the best recorded run of a level as a tinted copy of a car. show() loads the replay
 * and sets loaded_ only if it can be used; until then the frame methods do nothing. update() waits
 * for the player's input component, fixedUpdate() counts steps from then on, and lateUpdate()
 * builds the body on first use and places it between two recorded poses. build() spawns the
 * recorded car briefly, copies its meshes through buildGhostBody() and removes it; failing that,
 * it copies the player's car.
 */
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
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/VehicleLoader.h"
#include "vehicle/PlayerCarInput.h"

using namespace eng;

namespace parking {

void GhostCar::reflect(TypeBuilder<GhostCar>& b) {
    ENG_FIELD(b, note).runtime();
    ENG_FIELD(b, shown).runtime();
    ENG_FIELD(b, step).runtime();
    ENG_FIELD(b, tint);
    ENG_FIELD(b, body).runtime();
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
    // lateUpdate() computes steps.size() - 1, which would wrap round on an empty list, so loaded_
    // stays false.
    if (r->steps.empty())
        return;
    replay_ = std::move(*r);
    loaded_ = true;
}

GameObject* GhostCar::recordedCar() {
    // The profile reads as it did when the run was recorded while the copy
    // starts and its loaders fit the kit; nothing is written.
    std::vector<std::pair<std::string, int>> then = replay_.setup;
    then.emplace_back(profile::keys::CarSelected().name, replay_.car);
    profile::ReadOverlay overlay(std::move(then));
    std::string name;
    if (auto* spawner = world().findObjectOfType<profile::CarSpawner>(true)) {
        int i = replay_.car;
        if (i >= 0 && size_t(i) < spawner->ObjSelected.size())
            name = spawner->ObjSelected[size_t(i)];
    } else if (auto* loader = world().findObjectOfType<profile::VehicleLoader>(true)) {
        int i = profile::readIndex(profile::keys::CarID(), int(loader->Vehicle.size()), "car");
        if (i >= 0 && size_t(i) < loader->Vehicle.size())
            name = loader->Vehicle[size_t(i)];
    }
    if (name.empty())
        return nullptr;
    GameObject* car = world().instantiateTemplate(name, {0, -500, 0}, Quat{});
    if (!car)
        return nullptr;
    // Out of reach of everything that looks for the player's car.
    car->setTag("Untagged");
    // Run here while the overlay is still in scope; starts left until after the return would read
    // the current profile and fit the wrong kit.
    world().runStartsNow();
    return car;
}

void GhostCar::build() {
    GameObject* recorded = recordedCar();
    body_ = world().createObject("Ghost");
    if (recorded) {
        buildGhostBody(world(), *recorded, tint, *body_);
        body = recorded->name();
        // The pieces hold their own MeshPtr and materials, so the ghost no longer needs this car.
        world().destroyImmediate(recorded);
    } else {
        note = "the recorded car is not one this level spawns; the ghost wears the car driven now";
        LOG_WARN("ghost: %s", note.c_str());
        buildGhostBody(world(), *input_->gameObject(), tint, *body_);
        body = input_->gameObject()->name();
    }
    shown = true;
}

void buildGhostBody(World& world, GameObject& car, const Color& tint, GameObject& into) {
    Transform* root = car.transform();
    // Poses are taken relative to the car's root, so the copy keeps its shape wherever the car
    // stands and whichever way it faces.
    Quat toLocal = root->rotation().inverse();
    Vec3 rootScale = root->lossyScale();
    for (MeshRenderer* src : car.getComponentsInChildren<MeshRenderer>()) {
        const Mesh* mesh = src->currentMesh();
        if (!mesh || !src->enabled())
            continue;
        MeshPtr shared = src->mesh;
        // A MeshFilter's mesh takes precedence over the renderer's own.
        if (MeshFilter* f = src->getComponent<MeshFilter>())
            shared = f->mesh;
        if (!shared)
            continue;
        Transform* t = src->transform();
        // Named as the part it copies, so which kit the ghost wears can be told.
        GameObject* piece = world.createObject(src->gameObject()->name(), into.transform());
        piece->transform()->setLocalPosition(root->inverseTransformPoint(t->position()));
        piece->transform()->setLocalRotation(toLocal * t->rotation());
        Vec3 s = t->lossyScale();
        // World scale divided by the root's: a part at 3 under a root at 1.5 gets 2. No axis of
        // the root's scale may be zero.
        piece->transform()->setLocalScale({s.x / rootScale.x, s.y / rootScale.y, s.z / rootScale.z});
        auto* r = piece->addComponent<MeshRenderer>();
        r->mesh = shared;
        r->castShadows = false;
        r->receiveShadows = false;
        std::vector<MaterialPtr> mats;
        // One material per slot of the source, and at least one even when the source lists none.
        for (size_t i = 0; i < std::max<size_t>(1, src->sharedMaterials().size()); ++i) {
            auto m = std::make_shared<Material>(ShaderKind::Glass, "Ghost");
            m->setColor(tint);
            mats.push_back(m);
        }
        r->setSharedMaterials(std::move(mats));
    }
}

void GhostCar::update() {
    // Found once per frame, as the recorder finds it, so the two runs line up.
    if (loaded_ && !input_)
        input_ = findPlayerInput(world());
}

void GhostCar::fixedUpdate() {
    // The count starts when the player's input is found, not when the level loads.
    if (loaded_ && input_)
        ++step;
}

void GhostCar::lateUpdate() {
    if (!loaded_ || !input_)
        return;
    // Built only now because the fallback body is copied from the car that input_ belongs to.
    if (!body_)
        build();
    const auto& steps = replay_.steps;
    // steps[k] is the pose after k steps; the frame is drawn a share f of the
    // way from the step before it, as the player's car is.
    size_t j = std::min(size_t(step), steps.size() - 1);
    // At step 10, i is 9 and j is 10; at step 0 both are 0. Beyond the recording j stays on the
    // last pose.
    size_t i = j > 0 ? j - 1 : 0;
    // With a fixed step of 0.02 s and 0.005 s accumulated, f is 0.25, a quarter of the way from
    // pose i to pose j.
    float f = world().fixedDeltaTime() > 0 ? world().fixedAccumulator() / world().fixedDeltaTime() : 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    body_->transform()->setPosition(Vec3::lerp(steps[i].position, steps[j].position, f));
    body_->transform()->setRotation(Quat::slerp(steps[i].rotation, steps[j].rotation, f));
}

void GhostCar::onDestroy() {
    // The body is an object of its own, created without a parent, so it has to be destroyed
    // explicitly.
    if (body_)
        world().destroy(body_.get());
}

} // namespace parking
