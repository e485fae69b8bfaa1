/*
 * Keeps a scene's objects and drives their lifecycle, frame by frame. Objects enter through
 * createObject, get their awake and enable hooks, queue for start(), and then join the per-hook
 * lists that frame() walks. Destruction has two stages: destroyNow runs the hooks and sets flags,
 * and flushDestroyed later drops the raw pointers and frees the memory. Lists, sequences and
 * scheduled calls follow the same pattern, as entries are marked dead first and erased by
 * compactLists. Most loops go by index because a hook may add to the list being walked. Scene
 * changes asked for inside a frame or under a hold are kept back until it ends.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <future>

#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
// Not owned. The first world constructed takes this slot, and its destructor empties it again if
// it still holds that world.
World* g_current = nullptr;
}

// The input facade reads the current world's state; input itself knows no world.
Input& InputApi::state() {
    // With no current world, callers still get a valid reference. This one object is shared by
    // such calls, so state written to it stays.
    static Input fallback;
    World* w = World::current();
    return w ? w->input() : fallback;
}

World* World::current() {
    return g_current;
}
void World::setCurrent(World* w) {
    g_current = w;
}

// One background load. The caller holds op and watches it, while the job itself stays in
// asyncJobs_ until frame() has applied or failed it.
struct World::AsyncJob {
    std::shared_ptr<AsyncLoad> op;
    std::future<Result<nlohmann::json>> future;
    // Set once the future has been read. A std::future gives its value a single time, so later
    // frames must use result instead.
    bool parsed = false;
    Result<nlohmann::json> result = Status::failure("not read yet");
};

World::World() {
    registerCore(Registry::instance());
    if (!g_current)
        g_current = this;
}

World::~World() {
    // Run destroy hooks for everything still alive, children before nothing
    // else: systems may still be referenced from hooks.
    for (auto& e : sequences_)
        if (e.handle)
            e.handle.destroy();
    // Frames are destroyed while the objects still live, since locals in a sequence may refer to
    // them. The stopSequences calls made by destroyNow then find nothing to do.
    sequences_.clear();
    // Walks a copy, because a destroy hook may create objects and so grow objects_. Objects marked
    // to survive scene loads are destroyed here too.
    std::vector<GameObject*> rootsNow = roots();
    for (GameObject* go : rootsNow)
        destroyNow(go);
    flushDestroyed();
    objects_.clear();
    systemLookups_.clear();
    systems_.clear();
    // Cleared a second time because a destructor that calls getSystem would fill the cache again
    // with pointers to systems that are going away.
    systemLookups_.clear();
    if (g_current == this)
        g_current = nullptr;
}

// ---- objects -------------------------------------------------------------

GameObject* World::createObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject* raw = go.get();
    raw->id_ = nextId_++;
    raw->transform_->id_ = nextId_++;
    byId_[raw->id_] = raw;
    objects_.push_back(std::move(go));
    indexComponent(*raw->transform_);
    // The new id is the highest so far, so appending keeps the list in id order. A tag that nobody
    // has looked up has no list yet and needs no entry.
    if (auto it = tagIndex_.find(raw->tag_); it != tagIndex_.end())
        it->second.push_back(raw);
    if (parent)
        raw->transform_->setParent(parent, false);
    // Inside a batch the created hooks wait for endBatch. Otherwise an active object counts as
    // awake from here on, so componentAdded wakes later components at once. An inactive one stays
    // unawake until activeChanged first finds it active.
    if (batchDepth_ > 0) {
        batch_.push_back(raw);
    } else if (raw->activeInHierarchy()) {
        raw->awakeDone_ = true;
    }
    return raw;
}

// An object whose destroy hooks have run is still found here until flushDestroyed erases its
// entry.
GameObject* World::objectById(unsigned long long id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void World::beginBatch() {
    ++batchDepth_;
}

void World::endBatch() {
    // Batches nest, and the outermost end runs the hooks.
    if (--batchDepth_ > 0)
        return;
    // Taken out of batch_ first, so a hook that opens its own batch starts with an empty list. The
    // Refs cover objects that an earlier hook in this loop destroys.
    std::vector<GameObject*> made;
    made.swap(batch_);
    std::vector<Ref<GameObject>> refs(made.begin(), made.end());
    for (auto& r : refs)
        if (GameObject* go = r.get(); go && !go->destroyed_ && go->activeInHierarchy())
            runCreatedHooks(*go);
}

void World::runCreatedHooks(GameObject& go) {
    if (go.awakeDone_)
        return;
    // Set before the hooks run, so a nested call returns early and a component added from awake()
    // is woken by componentAdded. The loop below then skips that component, as awoken_ is already
    // set.
    go.awakeDone_ = true;
    // A created hook may destroy its own object outright (outside a frame
    // that frees it at once), so the object is looked at only while it lives.
    Ref<GameObject> alive(&go);
    // Index loop: a created hook may add components to its own object.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (c->destroyed_ || c->awoken_)
            continue;
        c->awoken_ = true;
        c->awake();
        // If awake() switched the object off, the remaining components keep awoken_ false, and
        // activeChanged wakes them when the object is next activated.
        if (!alive.get() || !go.activeInHierarchy() || go.destroyed_)
            return;
        // A component is enabled before the next one is woken, so onEnable() of the first runs
        // ahead of awake() of the second.
        if (c->enabled_ && !c->destroyed_)
            enableComponent(*c);
    }
}

void World::componentAdded(Component& c) {
    c.id_ = nextId_++;
    indexComponent(c);
    GameObject& go = *c.gameObject_;
    // During a batch, or on an object not yet activated, the component is just numbered and
    // indexed. runCreatedHooks wakes it later.
    if (!go.awakeDone_ || !go.activeInHierarchy())
        return;
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && !c.destroyed_ && go.activeInHierarchy())
        enableComponent(c);
}

// enabledCalled_ pairs onEnable() with onDisable(): neither runs twice in a row. It is set before
// the hook, so a hook that enables its own component again does nothing.
void World::enableComponent(Component& c) {
    if (c.enabledCalled_)
        return;
    c.enabledCalled_ = true;
    // start() comes once in a component's life, so re-enabling a started component doesn't queue
    // it. The queued flag prevents a second entry when it is switched off and on before the next
    // runStarts.
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        pendingStart_.push_back(&c);
    }
    c.onEnable();
}

void World::disableComponent(Component& c) {
    if (!c.enabledCalled_)
        return;
    c.enabledCalled_ = false;
    c.onDisable();
}

// While the object is inactive or not awake no hook runs. The enabled_ flag is read when the
// object wakes or is activated. Disabling a component this way leaves its sequences running,
// unlike deactivating its object.
void World::componentEnabledChanged(Component& c, bool on) {
    GameObject& go = *c.gameObject_;
    if (!go.awakeDone_ || !go.activeInHierarchy() || c.destroyed_)
        return;
    if (on) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        enableComponent(c);
    } else {
        disableComponent(c);
    }
}

void World::activeChanged(GameObject& root, bool nowActive) {
    // endBatch will run the hooks for this object if it is active by then.
    if (batchDepth_ > 0 && !root.awakeDone_)
        return;
    // The subtree is copied as Refs before any hook runs, since hooks may reparent or destroy
    // objects in it.
    std::vector<Ref<GameObject>> subtree;
    root.transform_->walk([&](Transform& t) { subtree.emplace_back(t.gameObject()); });
    for (auto& ref : subtree) {
        GameObject* go = ref.get();
        if (!go || go->destroyed_)
            continue;
        if (nowActive) {
            // A descendant whose own flag is off, or that sits below such an object, stays
            // inactive although the root was switched on.
            if (!go->activeInHierarchy())
                continue;
            // First activation: runCreatedHooks does both waking and enabling.
            if (!go->awakeDone_) {
                runCreatedHooks(*go);
                continue;
            }
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component* c = go->components_[i].get();
                if (c->enabled_ && !c->destroyed_) {
                    if (!c->awoken_) {
                        c->awoken_ = true;
                        c->awake();
                    }
                    enableComponent(*c);
                }
            }
        } else {
            if (!go->activeSelf_ && go != &root) {
                // Its own flag already kept it inactive; nothing changes below.
            }
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component* c = go->components_[i].get();
                if (c->enabledCalled_)
                    disableComponent(*c);
                // Deactivation ends sequences for good, and activating again doesn't resume them.
                // Scheduled calls are left alone and keep firing while the object is inactive.
                stopSequences(*c, nullptr);
            }
        }
    }
}

GameObject* World::instantiateTemplate(const std::string& name, Transform* parent) {
    std::string error;
    GameObject* go = SceneFile::instantiateTemplate(*this, name, parent, error);
    if (!go)
        LOG_ERROR("%s", error.c_str());
    return go;
}

GameObject* World::instantiateTemplate(const std::string& name, const Vec3& pos, const Quat& rot,
                                       Transform* parent) {
    std::string error;
    GameObject* go = SceneFile::instantiateTemplate(*this, name, parent, error, &pos, &rot);
    if (!go)
        LOG_ERROR("%s", error.c_str());
    return go;
}

GameObject* World::instantiate(GameObject* original, Transform* parent) {
    if (!original)
        return nullptr;
    return SceneFile::clone(*this, *original, parent, nullptr, nullptr);
}

GameObject* World::instantiate(GameObject* original, const Vec3& pos, const Quat& rot, Transform* parent) {
    if (!original)
        return nullptr;
    return SceneFile::clone(*this, *original, parent, &pos, &rot);
}

// A delay counts in game time, so timeScale stretches it. With time_ at 10 and a delay of 2.5, the
// object goes in the first flush at or after 12.5. Without a delay it goes at once, unless a
// frame, a hold or another destroy is under way.
void World::destroy(GameObject* go, float delay) {
    if (!go || go->destroyed_)
        return;
    if (delay > 0.0f) {
        // Held as a Ref, because the object may be destroyed by other means before the delay runs
        // out.
        delayedDestroy_.push_back({Ref<GameObject>(go), time_ + delay});
        return;
    }
    if (std::find(toDestroy_.begin(), toDestroy_.end(), go) == toDestroy_.end())
        toDestroy_.push_back(go);
    if (!inFrame_ && holdDepth_ == 0)
        flushDestroyed();
}

void World::destroy(Component* c) {
    // The transform can't be removed alone: the object keeps a raw pointer to it, and hierarchy
    // walks go through it. It goes with its object.
    if (!c || c->destroyed_ || c == c->gameObject_->transform_)
        return;
    if (std::find(componentsToDestroy_.begin(), componentsToDestroy_.end(), c) == componentsToDestroy_.end())
        componentsToDestroy_.push_back(c);
    if (!inFrame_ && holdDepth_ == 0)
        flushDestroyed();
}

// Runs the hooks right away even inside a frame or under a hold. The memory goes now as well,
// unless a destroy is already running.
void World::destroyImmediate(GameObject* go) {
    if (!go || go->destroyed_)
        return;
    destroyNow(go);
    flushDestroyed();
}

void World::dontDestroyOnLoad(GameObject* go) {
    if (!go)
        return;
    // unloadScene checks survives_ on root objects alone, so the object has to become a root for
    // the flag to count. Its children survive along with it.
    go->transform_->setParent(nullptr, true);
    go->survives_ = true;
}

// Runs the destroy hooks of a subtree and marks it; memory goes in flushDestroyed.
void World::destroyNow(GameObject* root) {
    if (!root || root->destroyed_)
        return;
    // While this is alive, a flushDestroyed called from a hook returns early, so the raw pointers
    // in subtree stay valid.
    Destroying busy(*this);
    std::vector<GameObject*> subtree;
    root->transform_->walk([&](Transform& t) { subtree.push_back(t.gameObject()); });
    for (GameObject* go : subtree) {
        if (go->destroyed_)
            continue;
        // Two passes over the components: by the time the first onDestroy() runs, the pass above
        // has disabled its siblings and ended their sequences and scheduled calls.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_)
                continue;
            if (c->enabledCalled_)
                disableComponent(*c);
            stopSequences(*c, nullptr);
            cancelInvokes(*c, nullptr);
        }
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_)
                continue;
            // A component that was never woken gets no onDestroy(), which keeps awake() and
            // onDestroy() paired.
            if (c->awoken_)
                c->onDestroy();
            c->destroyed_ = true;
            c->markDead();
        }
        indexesHoldDead();
        // Systems are told before the object itself is flagged, while its memory and components
        // are still there to look up.
        for (size_t si = 0; si < systems_.size(); ++si)
            systems_[si]->onObjectDestroyed(*go);
        go->destroyed_ = true;
        go->markDead();
    }
    listsDirty_ = true;
}

void World::flushDestroyed() {
    // A destroy hook that destroys more outside a frame lands here while a
    // destroy is running: nothing may be freed under its feet, and the
    // running flush (or the one that follows the destroy) takes it on.
    if (destroying_ > 0)
        return;
    Destroying busy(*this);
    // The index stays put after an erase, because the next entry has moved into its place.
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].target) {
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
        } else if (delayedDestroy_[i].at <= time_) {
            toDestroy_.push_back(delayedDestroy_[i].target.get());
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
        } else {
            ++i;
        }
    }
    // A destroy hook may destroy more; keep going until nothing is left.
    while (!toDestroy_.empty() || !componentsToDestroy_.empty()) {
        // Taken as Refs and the queue cleared first, so hooks can queue more for the next round.
        // An object may be listed twice or already be gone with its parent; destroyNow ignores
        // those flagged destroyed.
        std::vector<Ref<GameObject>> gos(toDestroy_.begin(), toDestroy_.end());
        toDestroy_.clear();
        for (auto& r : gos)
            if (GameObject* go = r.get())
                destroyNow(go);
        std::vector<Ref<Component>> comps(componentsToDestroy_.begin(), componentsToDestroy_.end());
        componentsToDestroy_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->destroyed_)
                continue;
            if (c->enabledCalled_)
                disableComponent(*c);
            stopSequences(*c, nullptr);
            cancelInvokes(*c, nullptr);
            if (c->awoken_)
                c->onDestroy();
            c->destroyed_ = true;
            c->markDead();
            indexesHoldDead();
            listsDirty_ = true;
        }
    }
    // No hook pass or dead entry since the last compaction, so there is nothing to free.
    if (!listsDirty_)
        return;
    // The lists, the batch and the indexes hold raw pointers and read destroyed_ through them, so
    // they must be cleaned before the memory below is freed.
    compactLists();
    batch_.erase(std::remove_if(batch_.begin(), batch_.end(), [](GameObject* g) { return g->destroyed_; }),
                 batch_.end());
    sweepIndexes();
    // Detach and free dead objects and components.
    for (auto& o : objects_) {
        if (o->destroyed_) {
            Transform* t = o->transform_;
            // A dead parent is freed in this same flush, so its child list needs no repair.
            if (t->parent_ && !t->parent_->gameObject()->destroyed_) {
                auto& sib = t->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
            }
            byId_.erase(o->id_);
        } else {
            auto& cs = o->components_;
            cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyed_; }), cs.end());
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                   objects_.end());
}

// remove_if keeps the order of what remains, so components still update in start order and child
// sequences still come after their parents.
void World::compactLists() {
    auto dead = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&pendingStart_, &updates_, &fixedUpdates_, &lateUpdates_, &guis_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](auto& e) { return e.dead; }),
                     sequences_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& e) { return e.dead; }),
                   invokes_.end());
    listsDirty_ = false;
}

// ---- lookups -------------------------------------------------------------

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->transform_->parent())
            out.push_back(o.get());
    return out;
}

// "/A/B/C" becomes root "A" and the rest "B/C". Several roots may share a name: if the first "A"
// has no such child, the search goes on to the next.
GameObject* World::findPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->transform_->parent() || o->name_ != first)
            continue;
        if (slash == std::string_view::npos)
            return o.get();
        if (Transform* t = o->transform_->find(path.substr(slash + 1)))
            return t->gameObject();
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* go = findPath(nameOrPath);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name_ == nameOrPath && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

// A component is offered to every index built so far, and an index takes it if the cast to its
// type succeeds, so it is also found by its base classes. The version moves even when no index
// exists, for those who keep an answer.
void World::indexComponent(Component& c) {
    ++lookupVersion_;
    for (auto& [type, index] : typeIndex_)
        index->add(c);
}

void World::indexesHoldDead() {
    ++lookupVersion_;
    indexesHoldDead_ = true;
}

// Does one sweep for however many deaths came before it. It is const because lookups call it; the
// indexes are mutable caches.
void World::sweepIndexes() const {
    if (!indexesHoldDead_)
        return;
    indexesHoldDead_ = false;
    for (auto& [type, index] : typeIndex_)
        index->sweepDead();
    for (auto& [tag, list] : tagIndex_)
        std::erase_if(list, [](GameObject* go) { return go->destroyed_; });
}

// Expects go.tag_ to hold the new tag already. The object is filed by id, not at the end: id 5
// goes between 2 and 9, the same order a freshly built index has.
void World::tagChanged(GameObject& go, const std::string& from) {
    ++lookupVersion_;
    if (auto it = tagIndex_.find(from); it != tagIndex_.end())
        std::erase(it->second, &go);
    if (auto it = tagIndex_.find(go.tag_); it != tagIndex_.end())
        fileInOrder(it->second, &go,
                    [](const GameObject* a, const GameObject* b) { return a->id_ < b->id_; });
}

const std::vector<GameObject*>& World::tagIndex(std::string_view tag) const {
    sweepIndexes();
    // A tag without objects gets an empty list too, so the scan isn't repeated and later objects
    // with that tag are filed into it.
    auto [it, made] = tagIndex_.try_emplace(std::string(tag));
    if (made)
        for (auto& o : objects_)
            if (!o->destroyed_ && o->tag_ == tag)
                it->second.push_back(o.get());
    return it->second;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* go : tagIndex(tag))
        if (go->activeInHierarchy())
            return go;
    return nullptr;
}

std::vector<GameObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* go : tagIndex(tag))
        if (go->activeInHierarchy())
            out.push_back(go);
    return out;
}

Component* World::findComponentByTypeName(std::string_view type, bool includeInactive) const {
    for (auto& o : objects_) {
        if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy()))
            continue;
        if (Component* c = o->getComponent(type))
            return c;
    }
    return nullptr;
}

// ---- frame ---------------------------------------------------------------

void World::runStarts() {
    // A start() hook may enable or create more components, which land in pendingStart_ and are
    // started in the next round of this loop, before any update() of the frame.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        // Cleared for the whole batch up front. A component skipped below because it is disabled
        // can then be queued again by its next enable.
        for (Component* c : batch)
            c->queuedForStart_ = false;
        for (Component* c : batch) {
            if (c->destroyed_ || c->started_ || !c->enabledCalled_)
                continue;
            c->started_ = true;
            // Components join the lists in counter order, which is what makes updates run in start
            // order. A component without a hook's bit is not in that list.
            c->startOrder_ = startCounter_++;
            if (c->hooks_ & HookUpdate)
                updates_.push_back(c);
            if (c->hooks_ & HookFixedUpdate)
                fixedUpdates_.push_back(c);
            if (c->hooks_ & HookLateUpdate)
                lateUpdates_.push_back(c);
            if (c->hooks_ & HookGui)
                guis_.push_back(c);
            c->start();
        }
    }
}

void World::runFixed() {
    inFixedStep_ = true;
    // Disabled components stay in the list and are skipped, so they keep their place when enabled
    // again.
    for (size_t i = 0; i < fixedUpdates_.size(); ++i) {
        Component* c = fixedUpdates_[i];
        if (c->enabledCalled_ && !c->destroyed_)
            c->fixedUpdate();
    }
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->fixedStep(fixedDeltaTime_);
    inFixedStep_ = false;
}

void World::frame(float dt) {
    if (dt < 0)
        dt = 0;
    // Restored at the end, so a frame of one world may run inside another's. If there was no
    // current world, this one stays current.
    World* prev = g_current;
    g_current = this;
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    realtime_ += dt;
    // Real time is neither capped nor scaled. With dt 0.5, the default cap of 0.3333 and timeScale
    // 2, game time moves by 0.6666 and realtime_ by 0.5.
    deltaTime_ = std::min(dt, maximumDeltaTime) * timeScale_;
    time_ += deltaTime_;

    // 1. input; systems see this frame's pending fixed time
    accumulator_ += deltaTime_;
    input_.beginFrame();
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->beginFrame();
    // 2. fixed steps
    while (accumulator_ >= fixedDeltaTime_ - 1e-6f) {
        // What is left carries over: 0.05 in the accumulator with steps of 0.02 gives two steps
        // and leaves 0.01. The small tolerance lets a sum that rounding left just below a full
        // step still count.
        accumulator_ -= fixedDeltaTime_;
        runFixed();
    }
    // 3. starts
    runStarts();
    // 4. updates
    for (size_t i = 0; i < updates_.size(); ++i) {
        Component* c = updates_[i];
        if (c->enabledCalled_ && !c->destroyed_)
            c->update();
    }
    // 5. sequences and scheduled calls
    resumeSequences(false);
    runInvokes();
    // 6. late updates
    for (size_t i = 0; i < lateUpdates_.size(); ++i) {
        Component* c = lateUpdates_[i];
        if (c->enabledCalled_ && !c->destroyed_)
            c->lateUpdate();
    }
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->lateUpdate();
    // 7. rendering and the GUI pass
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->render();
    for (size_t i = 0; i < guis_.size(); ++i) {
        Component* c = guis_[i];
        if (c->enabledCalled_ && !c->destroyed_)
            c->onGUI();
    }
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->endFrame();
    // 8. end of frame
    resumeSequences(true);
    // Runs with inFrame_ still set, so anything the hooks destroy is queued and taken on by the
    // loop inside the flush.
    flushDestroyed();
    inFrame_ = false;

    // Background loads finish here, at the end of a frame.
    for (size_t i = 0; i < asyncJobs_.size();) {
        // A copy of the pointer, as the job is erased below while still in use and load callbacks
        // may add jobs to the vector.
        auto job = asyncJobs_[i];
        if (!job->parsed) {
            // A load takes two passes: one frame stores the parsed result and shows 0.9, the next
            // swaps the scene. With deterministicLoads, get() blocks until the read ends.
            // Otherwise progress creeps up by 0.1 a frame and stops at 0.85.
            if (deterministicLoads ||
                job->future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                job->result = job->future.get();
                job->parsed = true;
                job->op->progress = 0.9f;
            } else {
                job->op->progress = std::min(0.85f, job->op->progress + 0.1f);
            }
            ++i;
            continue;
        }
        asyncJobs_.erase(asyncJobs_.begin() + long(i));
        if (!job->result) {
            lastLoadError_ = job->result.error();
            LOG_ERROR("%s", job->result.error().c_str());
            job->op->failed = true;
            job->op->isDone = true;
            continue;
        }
        // The background scene replaces a plain loadScene request made earlier in this frame.
        pendingScene_.clear();
        std::string error;
        if (SceneFile::replaceScene(*this, job->op->scene, *job->result, error)) {
            job->op->progress = 1.0f;
        } else {
            lastLoadError_ = error;
            job->op->failed = true;
        }
        job->op->isDone = true;
    }
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        loadSceneNow(name);
    }
    g_current = prev ? prev : this;
}

// ---- scenes --------------------------------------------------------------

void World::loadScene(const std::string& name) {
    if (inFrame_ || holdDepth_ > 0)
        pendingScene_ = name;
    else
        loadSceneNow(name);
}

void World::releaseChanges() {
    // A release without a hold is ignored, and inner releases just count down. Inside a frame, the
    // end of the frame applies the changes.
    if (holdDepth_ == 0 || --holdDepth_ > 0 || inFrame_)
        return;
    flushDestroyed();
    if (!pendingScene_.empty()) {
        std::string name;
        // Emptied before loading, so a request stored while this load runs is not wiped out
        // afterwards.
        name.swap(pendingScene_);
        loadSceneNow(name);
    }
}

bool World::loadSceneNow(const std::string& name) {
    // The file is read before anything is unloaded, so one that can't be read leaves the present
    // scene as it was.
    Result<nlohmann::json> parsed = SceneFile::readScene(name);
    if (!parsed) {
        lastLoadError_ = parsed.error();
        LOG_ERROR("%s", parsed.error().c_str());
        return false;
    }
    std::string error;
    if (!SceneFile::replaceScene(*this, name, *parsed, error)) {
        lastLoadError_ = error;
        return false;
    }
    return true;
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(const std::string& name) {
    auto job = std::make_shared<AsyncJob>();
    job->op = std::make_shared<AsyncLoad>();
    job->op->scene = name;
    // Reading alone happens on the other thread; objects are built in frame(). The async policy is
    // needed, since a deferred task would never report ready to the poll there. The name is
    // captured by value because the task outlives this call. Destroying such a future waits for
    // its task.
    job->future = std::async(std::launch::async, [name] { return SceneFile::readScene(name); });
    asyncJobs_.push_back(job);
    return job->op;
}

void World::unloadScene() {
    // Systems hear of the unload while the old objects are still alive.
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->onSceneUnloading();
    bool wasInFrame = inFrame_;
    for (GameObject* go : roots())
        if (!go->survives_)
            destroyNow(go);
    inFrame_ = false;
    flushDestroyed();
    inFrame_ = wasInFrame;
}

// Called by SceneFile::replaceScene around building the new objects.
void World::sceneReplaced(const std::string& name, bool before) {
    if (before) {
        if (beforeSceneChange)
            beforeSceneChange(name);
        unloadScene();
        return;
    }
    // Name, time and error text are set first, so systems and callbacks already see the new
    // scene's values.
    sceneName_ = name;
    levelLoadTime_ = time_;
    lastLoadError_.clear();
    for (size_t si = 0; si < systems_.size(); ++si)
        systems_[si]->onSceneLoaded();
    // Copied, because a callback may register another and reallocate the vector. The new one is
    // first called at the next load.
    auto callbacks = sceneLoaded_;
    for (auto& cb : callbacks)
        cb(name);
}

void World::runStartsNow() {
    runStarts();
}

// ---- sequences -------------------------------------------------------------

namespace {
// The world whose sequence is running on this thread. resumeEntry sets it, so an awaited child
// lands in its parent's world even when another world is current.
thread_local World* t_sequenceWorld = nullptr;
}

void Sequence::await_suspend(Handle parent) {
    World* w = t_sequenceWorld ? t_sequenceWorld : World::current();
    // Passes ownership of the child's frame to the world. This must stay the last statement: if
    // the child finishes at once, the parent has already run on past its await when the call
    // returns.
    w->runChildSequence(parent, release());
}

void World::startSequence(Component& owner, const std::string& name, Sequence seq) {
    if (!seq.valid())
        return;
    // A disabled component on an active object may still start sequences.
    if (!owner.isActiveAndEnabled() && !owner.gameObject_->activeInHierarchy()) {
        LOG_WARN("sequence '%s' not started: object '%s' is inactive", name.c_str(), owner.name().c_str());
        return;
    }
    SeqEntry e;
    e.owner = &owner;
    e.name = name;
    e.handle = seq.release();
    sequences_.push_back(std::move(e));
    // The body runs up to its first wait before this returns.
    resumeEntry(sequences_.size() - 1);
}

void World::runChildSequence(Sequence::Handle parent, Sequence::Handle child) {
    size_t pi = sequences_.size();
    for (size_t i = 0; i < sequences_.size(); ++i)
        if (sequences_[i].handle == parent)
            pi = i;
    if (pi == sequences_.size()) {
        // Not a scheduled sequence (should not happen): run the child detached.
        child.destroy();
        parent.promise().wait = {SequenceWait::Kind::NextFrame, 0, {}};
        return;
    }
    // No pass treats this kind as ready. The parent goes on when resumeEntry sees the child
    // finish.
    parent.promise().wait = {SequenceWait::Kind::Child, 0, {}};
    SeqEntry e;
    // Sharing owner and name makes stopping the parent by name stop its children as well.
    e.owner = sequences_[pi].owner;
    e.name = sequences_[pi].name;
    e.handle = child;
    e.parent = parent;
    sequences_.push_back(std::move(e));
    resumeEntry(sequences_.size() - 1);
}

// Runs one sequence up to its next wait and returns whether it is still waiting. It takes an index
// because the body may start sequences and reallocate the vector.
bool World::resumeEntry(size_t index) {
    Sequence::Handle h = sequences_[index].handle;
    World* prevWorld = t_sequenceWorld;
    t_sequenceWorld = this;
    // Reset so that a plain suspend, which sets no wait of its own, reads as None and becomes a
    // one-frame wait in armWait.
    h.promise().wait = {};
    h.resume();
    t_sequenceWorld = prevWorld;
    SeqEntry& e = sequences_[index]; // vector may have grown
    // A child that finished at once may already have resumed this sequence to its end in a nested
    // call, and then its frame is gone and h must not be touched.
    if (e.dead)
        return false;
    if (h.promise().done) {
        Sequence::Handle parent = e.parent;
        h.destroy();
        e.handle = {};
        // The entry stays in place until compactLists, so the indexes held by callers up the stack
        // remain valid.
        e.dead = true;
        listsDirty_ = true;
        if (parent) {
            for (size_t i = 0; i < sequences_.size(); ++i)
                if (sequences_[i].handle == parent && !sequences_[i].dead) {
                    // The parent goes on right away, in the same frame as its child's end, and not
                    // at the next pass.
                    resumeEntry(i);
                    break;
                }
        }
        return false;
    }
    armWait(e);
    return true;
}

// Turns a relative wait into an absolute time or frame number. Waiting 2 seconds at time_ 5 gives
// 7, and the game-time form stands still while timeScale is 0. Child and Until waits have nothing
// to compute.
void World::armWait(SeqEntry& e) {
    auto& w = e.handle.promise().wait;
    switch (w.kind) {
    case SequenceWait::Kind::Seconds:
        e.resumeAt = time_ + w.seconds;
        break;
    case SequenceWait::Kind::RealSeconds:
        e.resumeAt = realtime_ + w.seconds;
        break;
    case SequenceWait::Kind::EndOfFrame:
        // Outside a frame the count still belongs to the finished frame, so the wait is for the
        // end of the next one.
        e.readyFrame = inFrame_ ? frameCount_ : frameCount_ + 1;
        break;
    case SequenceWait::Kind::None:
        w.kind = SequenceWait::Kind::NextFrame;
        [[fallthrough]];
    case SequenceWait::Kind::NextFrame:
        e.readyFrame = frameCount_ + 1;
        break;
    default:
        break;
    }
}

void World::resumeSequences(bool endOfFrame) {
    // The size is fixed at the start: sequences begun during this pass have already run to their
    // first wait and are not looked at before a later pass.
    size_t n = sequences_.size();
    for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
        SeqEntry& e = sequences_[i];
        if (e.dead || !e.handle)
            continue;
        Component* owner = e.owner.get();
        if (!owner) {
            e.handle.destroy();
            e.handle = {};
            e.dead = true;
            listsDirty_ = true;
            continue;
        }
        auto& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
        case SequenceWait::Kind::Seconds:
            ready = !endOfFrame && time_ >= e.resumeAt - 1e-6f;
            break;
        case SequenceWait::Kind::RealSeconds:
            ready = !endOfFrame && realtime_ >= e.resumeAt - 1e-6f;
            break;
        case SequenceWait::Kind::NextFrame:
            ready = !endOfFrame && frameCount_ >= e.readyFrame;
            break;
        case SequenceWait::Kind::EndOfFrame:
            ready = endOfFrame && frameCount_ >= e.readyFrame;
            break;
        case SequenceWait::Kind::Until:
            // An empty condition counts as met. The condition is called once in each normal pass,
            // so at most once a frame.
            ready = !endOfFrame && (!w.until || w.until());
            break;
        default:
            break;
        }
        if (ready)
            resumeEntry(i);
    }
}

void World::stopSequences(Component& owner, const std::string* name) {
    for (auto& e : sequences_) {
        if (e.dead || e.owner.ptrUnchecked() != &owner)
            continue;
        if (name && e.name != *name)
            continue;
        e.dead = true;
        listsDirty_ = true;
    }
    // Destroy frames after marking, children before their parents.
    for (auto it = sequences_.rbegin(); it != sequences_.rend(); ++it)
        if (it->dead && it->handle && it->owner.ptrUnchecked() == &owner) {
            it->handle.destroy();
            it->handle = {};
        }
}

bool World::sequenceRunning(const Component& owner, const std::string& name) const {
    for (auto& e : sequences_)
        if (!e.dead && e.owner.ptrUnchecked() == &owner && e.name == name)
            return true;
    return false;
}

void World::addInvoke(Component& owner, const std::string& name, float delay, float rate,
                      std::function<void()> fn) {
    if (!fn) {
        const TypeInfo* t = owner.typeInfo();
        // Without a function, the name is looked up now among the owner type's operations, so an
        // unknown name is reported when scheduling and not when due.
        const OpInfo* op = t ? t->op(name) : nullptr;
        if (!op) {
            LOG_WARN("scheduled call '%s' has no operation of that name on '%s'", name.c_str(),
                     owner.name().c_str());
            return;
        }
        Ref<Component> self(&owner);
        fn = [self, op] {
            if (Component* c = self.get())
                op->call(*c, nullptr, FieldContext{});
        };
    }
    // A negative delay counts as 0. A rate of 0 or less means a single call. At time_ 3, a delay
    // of 1 and a rate of 0.5 fall due at 4, 4.5, 5 and so on.
    invokes_.push_back(
        {Ref<Component>(&owner), name, time_ + std::max(0.0f, delay), rate, std::move(fn), false});
}

void World::cancelInvokes(Component& owner, const std::string* name) {
    for (auto& e : invokes_)
        if (!e.dead && e.owner.ptrUnchecked() == &owner && (!name || e.name == *name)) {
            e.dead = true;
            listsDirty_ = true;
        }
}

bool World::invoking(const Component& owner, const std::string& name) const {
    for (auto& e : invokes_)
        if (!e.dead && e.owner.ptrUnchecked() == &owner && e.name == name)
            return true;
    return false;
}

void World::runInvokes() {
    // The size is read afresh on each turn, so a call scheduled with no delay by another call runs
    // in this same pass.
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].dead)
            continue;
        if (!invokes_[i].owner) {
            invokes_[i].dead = true;
            listsDirty_ = true;
            continue;
        }
        if (invokes_[i].at > time_ + 1e-6f)
            continue;
        // Copied, because the call may schedule others and move the entry in memory.
        auto fn = invokes_[i].fn;
        if (invokes_[i].rate > 0.0f) {
            // Counts from the due time, not from now, so lateness doesn't add up: due at 4 and run
            // at 4.1, the next is at 4.5. An entry fires at most once a frame, and a late one
            // catches up over the following frames.
            invokes_[i].at += std::max(invokes_[i].rate, 0.001f);
        } else {
            invokes_[i].dead = true;
            listsDirty_ = true;
        }
        // Called after the entry is updated, so invoking() no longer counts a finished single
        // call, and a repeating call that cancels itself stays cancelled.
        fn();
    }
}

} // namespace eng
