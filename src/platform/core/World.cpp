#include "platform/core/World.h"

#include <algorithm>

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

World::World() {
    registerCore(Registry::instance());
    if (!g_current)
        g_current = this;
}

World::~World() {
    // Run destroy hooks for everything still alive, children before nothing
    // else: systems may still be referenced from hooks.
    sequences_.clear();
    std::vector<GameObject*> rootsNow = roots();
    for (GameObject* go : rootsNow)
        destroyNow(go);
    flushDestroyed();
    objects_.clear();
    systemLookups_.clear();
    systems_.clear();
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
    lookups_.componentAdded(*raw->transform_);
    lookups_.objectMade(*raw);
    if (parent)
        raw->transform_->setParent(parent, false);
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
    lookups_.componentAdded(c);
    GameObject& go = *c.gameObject_;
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
    if (batchDepth_ > 0 && !root.awakeDone_)
        return;
    std::vector<Ref<GameObject>> subtree;
    root.transform_->walk([&](Transform& t) { subtree.emplace_back(t.gameObject()); });
    for (auto& ref : subtree) {
        GameObject* go = ref.get();
        if (!go || go->destroyed_)
            continue;
        if (nowActive) {
            if (!go->activeInHierarchy())
                continue;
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
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component* c = go->components_[i].get();
                if (c->enabledCalled_)
                    disableComponent(*c);
                sequences_.stop(*c, nullptr);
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
    Destroying busy(*this);
    std::vector<GameObject*> subtree;
    root->transform_->walk([&](Transform& t) { subtree.push_back(t.gameObject()); });
    for (GameObject* go : subtree) {
        if (go->destroyed_)
            continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_)
                continue;
            if (c->enabledCalled_)
                disableComponent(*c);
            sequences_.stop(*c, nullptr);
            invokes_.cancel(*c, nullptr);
        }
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_)
                continue;
            if (c->awoken_)
                c->onDestroy();
            c->destroyed_ = true;
            c->markDead();
        }
        lookups_.holdDead();
        eachSystem([go](WorldSystem& s) { s.onObjectDestroyed(*go); });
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
            sequences_.stop(*c, nullptr);
            invokes_.cancel(*c, nullptr);
            if (c->awoken_)
                c->onDestroy();
            c->destroyed_ = true;
            c->markDead();
            lookups_.holdDead();
            listsDirty_ = true;
        }
    }
    sequences_.compact();
    invokes_.compact();
    if (!listsDirty_)
        return;
    compactLists();
    batch_.erase(std::remove_if(batch_.begin(), batch_.end(), [](GameObject* g) { return g->destroyed_; }),
                 batch_.end());
    lookups_.sweep();
    // Detach and free dead objects and components.
    for (auto& o : objects_) {
        if (o->destroyed_) {
            Transform* t = o->transform_;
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

void World::compactLists() {
    auto dead = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&pendingStart_, &updates_, &fixedUpdates_, &lateUpdates_, &guis_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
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

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* go : lookups_.withTag(tag))
        if (go->activeInHierarchy())
            return go;
    return nullptr;
}

std::vector<GameObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* go : lookups_.withTag(tag))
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

// One frame, in the order every component relies on; each step reads what
// the steps before it left.
void World::frame(float dt) {
    CurrentDuring current(*this);
    inFrame_ = true;
    advanceClock(dt);
    // 1. Input first (the app has fed the input layer), so every hook of the
    //    frame sees the same keys and touches.
    pollInput();
    // 2. Physics at its fixed rate whatever the frame rate: each fixedUpdate,
    //    then each system's step (physics simulates and reports triggers and
    //    collisions), before any update reads the bodies.
    runFixedSteps();
    // 3. Components made since the last frame start once, before their first
    //    update, when their whole scene exists.
    runStarts();
    // 4. Game logic, in start order.
    callHook(updates_, &Component::update);
    // 5. Sequences waiting for time, a frame or a condition, then scheduled
    //    calls, act on what this frame's updates did.
    sequences_.resumeDue();
    invokes_.run(time_);
    // 6. lateUpdate, then the systems' (cameras follow, audio): followers see
    //    where things ended up.
    runLateUpdates();
    // 7. Systems draw what the frame settled on, then the GUI pass on top.
    render();
    // 8. End-of-frame sequences see the drawn frame; the dead go only now, so
    //    nothing was freed under a running hook.
    sequences_.resumeEndOfFrame();
    flushDestroyed();
    // A requested or background scene swap builds and destroys at once,
    // outside the frame.
    inFrame_ = false;
    scenes_.endFrame();
}

World::CurrentDuring::CurrentDuring(World& w) : world_(w), prev_(g_current) {
    g_current = &w;
}

// A frame run while no world was current leaves its world current.
World::CurrentDuring::~CurrentDuring() {
    g_current = prev_ ? prev_ : &world_;
}

void World::advanceClock(float dt) {
    if (dt < 0)
        dt = 0;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    realtime_ += dt;
    deltaTime_ = std::min(dt, maximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
    // Systems see this frame's pending fixed time at beginFrame.
    accumulator_ += deltaTime_;
}

void World::pollInput() {
    input_.beginFrame();
    eachSystem([](WorldSystem& s) { s.beginFrame(); });
}

void World::runFixedSteps() {
    while (accumulator_ >= fixedDeltaTime_ - 1e-6f) {
        accumulator_ -= fixedDeltaTime_;
        inFixedStep_ = true;
        callHook(fixedUpdates_, &Component::fixedUpdate);
        eachSystem([this](WorldSystem& s) { s.fixedStep(fixedDeltaTime_); });
        inFixedStep_ = false;
    }
}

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

void World::runLateUpdates() {
    callHook(lateUpdates_, &Component::lateUpdate);
    eachSystem([](WorldSystem& s) { s.lateUpdate(); });
}

void World::render() {
    eachSystem([](WorldSystem& s) { s.render(); });
    callHook(guis_, &Component::onGUI);
    eachSystem([](WorldSystem& s) { s.endFrame(); });
}

// Index loop: the list may change under a hook (components started or freed).
void World::callHook(const std::vector<Component*>& list, void (Component::*hook)()) {
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->enabledCalled_ && !c->destroyed_)
            (c->*hook)();
    }
}

// ---- scenes --------------------------------------------------------------

void World::loadScene(const std::string& name) {
    if (inFrame_ || holdDepth_ > 0)
        scenes_.request(name);
    else
        scenes_.loadNow(name);
}

void World::releaseChanges() {
    if (holdDepth_ == 0 || --holdDepth_ > 0 || inFrame_)
        return;
    flushDestroyed();
    scenes_.applyRequest();
}

void World::unloadScene() {
    eachSystem([](WorldSystem& s) { s.onSceneUnloading(); });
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
    sceneName_ = name;
    levelLoadTime_ = time_;
    // Headless: a scene's physics steps fall on the same frames whatever ran
    // before it, so a recorded run plays back the same.
    if (deterministicLoads)
        accumulator_ = 0;
    scenes_.clearError();
    eachSystem([](WorldSystem& s) { s.onSceneLoaded(); });
    auto callbacks = sceneLoaded_;
    for (auto& cb : callbacks)
        cb(name);
}

} // namespace eng
