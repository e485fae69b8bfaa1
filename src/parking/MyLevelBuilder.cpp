/*
 * Turns a level description into scene objects and sets the clock, scores and return scene to
 * match. The scene holds one original of each placeable thing; it is copied once per entry and
 * then destroyed, so a kind without entries leaves nothing on the lot. When the description cannot
 * be loaded, an empty lot is laid out and the reason stays in problem. The manager, loader and
 * result screen all receive the same place, so they share one set of progress keys.
 */
#include "parking/MyLevelBuilder.h"

#include <vector>

#include "parking/Checkpoints.h"
#include "parking/LevelFile.h"
#include "parking/MyLevels.h"
#include "parking/ParkingManager.h"
#include "parking/ResultScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "profile/LevelLoader.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

using namespace eng;

namespace parking {

namespace {

// Goes with the originals ParkedCars/Car0 to Car5. A missing one is skipped; one numbered higher
// would be neither copied nor removed.
constexpr int kParkedModels = 6;

// The position is local to the parent, and the yaw replaces the whole rotation. The height is a
// separate argument because the callers take it from the scene or a constant, not from the level.
void putAt(GameObject* go, float x, float z, float yaw, float y) {
    if (!go)
        return;
    go->transform()->setLocalPosition({x, y, z});
    go->transform()->setLocalRotation(Quat::euler(0, yaw, 0));
}

// A copy loses the meshes and materials its models brought (they are no scene
// values); they are shared with the original's, part by part.
void copyLooks(GameObject* from, GameObject* to) {
    if (auto* a = from->getComponent<MeshRenderer>())
        if (auto* b = to->getComponent<MeshRenderer>()) {
            // A mesh the copy already has is kept, while its materials are replaced in any case.
            if (!b->mesh)
                b->mesh = a->mesh;
            b->setSharedMaterials(a->sharedMaterials());
        }
    if (auto* a = from->getComponent<MeshFilter>())
        if (auto* b = to->getComponent<MeshFilter>(); b && !b->mesh)
            b->mesh = a->mesh;
    Transform* ft = from->transform();
    Transform* tt = to->transform();
    // Children are paired by index, so the copy must have them in the original's order; the walk
    // ends with the shorter list.
    for (int i = 0; i < ft->childCount() && i < tt->childCount(); ++i)
        copyLooks(ft->getChild(i)->gameObject(), tt->getChild(i)->gameObject());
}

GameObject* copyOf(World& w, GameObject* original) {
    // Placed under the original's parent, so the same local position means the same spot for both.
    GameObject* c = w.instantiate(original, original->transform()->parent());
    if (c)
        copyLooks(original, c);
    return c;
}

} // namespace

void MyLevelBuilder::reflect(TypeBuilder<MyLevelBuilder>& b) {
    ENG_FIELD(b, level);
    ENG_FIELD(b, problem).runtime();
    ENG_FIELD(b, place).runtime();
    ENG_FIELD(b, editorScene);
    ENG_FIELD(b, listScene);
}

void MyLevelBuilder::start() {
    World& w = world();
    GameObject* root = w.findPath(level);
    // Without the root there is nothing to place things under, so the scene is left as it was.
    if (!root) {
        problem = "the scene has no level root " + level;
        LOG_WARN("my level: %s", problem.c_str());
        return;
    }
    Result<LevelDesc> loaded = MyLevels::playing(place);
    LevelDesc l;
    if (loaded) {
        l = *loaded;
    } else {
        problem = loaded.error();
        LOG_WARN("my level: %s; an empty lot is played", problem.c_str());
        // The start faces +z with the bay 40 m straight ahead, and the obstacle lists stay empty.
        l.spawn = {0, -30, 0};
        l.bay = {0, 10, 0};
    }
    auto find = [&](const std::string& rel) { return w.findPath(level + "/" + rel); };

    putAt(find("Spawn"), l.spawn.x, l.spawn.z, l.spawn.yaw, 0.05f);
    putAt(find("Bay"), l.bay.x, l.bay.z, l.bay.yaw, 0.0f);
    // Replaces one original with a copy for each point and returns the copies in the level's
    // order. A missing original gives an empty result.
    auto copies = [&](const char* rel, const char* name, const std::vector<LevelPoint>& where) {
        std::vector<GameObject*> out;
        GameObject* original = find(rel);
        if (!original)
            return out;
        for (size_t i = 0; i < where.size(); ++i) {
            GameObject* c = copyOf(w, original);
            if (!c)
                continue;
            // The first copy ends up with the same name as its original, for instance Cone0, so
            // the original is looked up before the loop and not again by path.
            c->setName(std::string(name) + std::to_string(i));
            // Each kind keeps the height its original has in the scene.
            putAt(c, where[i].x, where[i].z, where[i].yaw, original->transform()->localPosition().y);
            out.push_back(c);
        }
        // Destroyed only after the loop, since every copy is made from it and takes its height.
        w.destroyImmediate(original);
        return out;
    };
    copies("Obstacles/Cone0", "Cone", l.cones);
    copies("Obstacles/Barrier0", "Barrier", l.barriers);
    copies("Obstacles/Bollard0", "Bollard", l.bollards);
    std::vector<GameObject*> rings = copies("Route/Checkpoint0", "Checkpoint", l.checkpoints);
    if (auto* route = find("Route") ? find("Route")->getComponent<CheckpointManager>() : nullptr) {
        // The original ring has just been destroyed, so the list is rebuilt from the copies, in
        // the level's order.
        route->checkpoints.clear();
        for (GameObject* r : rings)
            route->checkpoints.emplace_back(r);
    }
    // One parked car of each model waits off the lot; a file's car without a model takes them in turn.
    std::vector<GameObject*> models;
    // Missing models are kept as null, so that a position in this list equals the number in the
    // car's name.
    for (int m = 0; m < kParkedModels; ++m)
        models.push_back(find("ParkedCars/Car" + std::to_string(m)));
    const std::vector<std::string>& names = levelCarModels();
    for (size_t i = 0; i < l.parked.size(); ++i) {
        const LevelParkedCar& p = l.parked[i];
        // Default by turn, so the seventh car (i = 6) gets model 6 % 6 = 0. A matching name
        // overrides it, which relies on levelCarModels listing names in the order of Car0 to Car5.
        size_t m = i % kParkedModels;
        for (size_t k = 0; k < names.size() && k < models.size(); ++k)
            if (names[k] == p.model)
                m = k;
        GameObject* original = models[m];
        if (!original)
            continue;
        GameObject* c = copyOf(w, original);
        if (!c)
            continue;
        c->setName("Parked" + std::to_string(i));
        putAt(c, p.x, p.z, p.yaw, original->transform()->localPosition().y);
    }
    // Removed only now because several parked cars can be copied from the same model.
    for (GameObject* m : models)
        if (m)
            w.destroyImmediate(m);

    // Every clock the game's levels have: the controller's time limit, a
    // countdown that fails the level at zero, or a stopwatch. The scene holds
    // the countdown's and the stopwatch's labels switched off.
    GameObject* countdown = find("HUD/Countdown");
    GameObject* stopwatch = find("HUD/Stopwatch");
    // Both labels are set every time, so at most one of them is switched on.
    profile::setActive(countdown, l.clock == LevelDesc::Clock::TimeDown);
    profile::setActive(stopwatch, l.clock == LevelDesc::Clock::Timer);
    if (l.clock == LevelDesc::Clock::TimeDown && !countdown)
        LOG_WARN("my level: the scene has no countdown label; the level runs without its clock");
    if (l.clock == LevelDesc::Clock::Timer && !stopwatch)
        LOG_WARN("my level: the scene has no stopwatch; the level runs without its clock");
    if (auto* manager = find("Manager") ? find("Manager")->getComponent<ParkingManager>() : nullptr) {
        manager->place = place;
        manager->timeLimit = l.clock == LevelDesc::Clock::Limit;
        if (manager->timeLimit)
            manager->minutes = float(l.minutes);
        // The component is added only when the label exists, as it writes its time there.
        if (l.clock == LevelDesc::Clock::TimeDown && countdown) {
            auto* clock = manager->gameObject()->addComponent<TimeDown>();
            clock->minutes = float(l.minutes);
            clock->_text = find("HUD/Countdown/Value");
            // Shows a starting text right away; 2 minutes reads 2:59.
            profile::UiFields::setText(clock->_text.get(), std::to_string(l.minutes) + ":59");
        }
        // An award of 0 or less leaves the manager's own scores. Otherwise they are the whole, two
        // thirds and one third in integer division: 100 gives 100, 66 and 33. Multiplying by 2
        // before dividing keeps the middle one from losing more.
        if (l.award > 0) {
            manager->CollisionScore0 = l.award;
            manager->CollisionScore1 = l.award * 2 / 3;
            manager->CollisionScore2 = l.award / 3;
        }
    }
    // Their progress keys: the loader and the result screen follow the manager.
    if (auto* loader = w.findObjectOfType<profile::LevelLoader>(true))
        loader->place = place;
    // A TEST goes back to the editor, one of my levels to their list.
    if (auto* results = w.findObjectOfType<Success>(true)) {
        results->place = place;
        // The place alone tells a TEST from a normal run.
        results->mapName = place == profile::keys::MyLevelTestPlace() ? editorScene : listScene;
    }
    profile::UiFields::setText(find("HUD/Title"), "MY LEVEL  -  " + l.name);
}

} // namespace parking
