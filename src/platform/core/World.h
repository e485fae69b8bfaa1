#pragma once
// The world holds the scene's objects and runs the frame; World::frame reads
// as the frame order, step by step, each with why it sits there. Its parts
// are their own classes: lookup indexes, timed sequences, scheduled calls
// and scene loads.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/InvokeScheduler.h"
#include "platform/core/LookupIndex.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Sequence.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/input/Input.h"

namespace eng {

struct TypeInfo;

// An engine subsystem (physics, rendering, audio, UI) hooked into the frame.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame() {}
    virtual void fixedStep(float /*dt*/) {}
    virtual void lateUpdate() {}
    virtual void render() {}
    virtual void endFrame() {}
    virtual void onObjectDestroyed(GameObject&) {}
    virtual void onSceneUnloading() {}
    virtual void onSceneLoaded() {}
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code reaches through static facades (Time, Input, ...).
    static World* current();
    static void setCurrent(World* w);

    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    // Deep copy of an object tree; references inside the tree point to the copies.
    GameObject* instantiate(GameObject* original, Transform* parent = nullptr);
    GameObject* instantiate(GameObject* original, const Vec3& pos, const Quat& rot,
                            Transform* parent = nullptr);
    // A template file (assets/templates/NAME.json); null with a log line when it fails.
    GameObject* instantiateTemplate(const std::string& name, Transform* parent = nullptr);
    GameObject* instantiateTemplate(const std::string& name, const Vec3& pos, const Quat& rot,
                                    Transform* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` seconds).
    void destroy(GameObject* go, float delay = 0.0f);
    void destroy(Component* c);
    void destroyImmediate(GameObject* go);
    void dontDestroyOnLoad(GameObject* go);

    // Lookups. find() takes a name or a path "A/B/C" and sees active objects only.
    GameObject* find(std::string_view nameOrPath) const;
    // Path from a root object, inactive objects included.
    GameObject* findPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    Component* findComponentByTypeName(std::string_view type, bool includeInactive) const;
    std::vector<GameObject*> roots() const;
    GameObject* objectById(unsigned long long id) const;
    size_t objectCount() const { return objects_.size(); }
    // Moves on whenever a tag or type lookup could answer differently: objects
    // made or destroyed, components added or removed, activity, parents, tags.
    // A component that keeps a lookup's answer re-asks when this has moved.
    unsigned long long lookupVersion() const { return lookups_.version(); }
    // Activity or a parent changed: lookups may answer differently, the
    // indexes (which hold inactive objects too) stay.
    void lookupsChanged() { lookups_.changed(); }
    // An object's tag changed from `from`: it moves between the tag indexes.
    void tagChanged(GameObject& go, const std::string& from) { lookups_.tagChanged(go, from); }

    // Runs one frame of `dt` seconds (scaled by timeScale for game time).
    void frame(float dt);

    // Scenes. loadScene takes effect at the end of the frame (or at once when
    // no frame is running); loadSceneAsync parses in the background.
    void loadScene(const std::string& name);
    bool loadSceneNow(const std::string& name) { return scenes_.loadNow(name); } // false (logged) on failure
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name) { return scenes_.loadAsync(name); }
    const std::string& activeSceneName() const { return sceneName_; }
    // While held (an event handled outside a frame), scene loads and destroys
    // wait as they would inside a frame; the last release applies them.
    void holdChanges() { ++holdDepth_; }
    void releaseChanges();
    void onSceneLoaded(std::function<void(const std::string&)> fn) { sceneLoaded_.push_back(std::move(fn)); }
    // Error text of the last scene load that failed (cleared on success).
    const std::string& lastLoadError() const { return scenes_.lastError(); }
    // Called by scene loads for the app's own reactions (store commit).
    std::function<void(const std::string&)> beforeSceneChange;
    // Called as a scene's load begins, before its file is read: work the new
    // scene will need can start beside the load.
    std::function<void(const std::string&)> sceneLoadStarting;

    // Objects made between beginBatch and endBatch get their created and
    // enabled hooks at endBatch, after every field was set.
    void beginBatch() { ++batchDepth_; }
    void endBatch();

    template <class T, class... Args> T* addSystem(Args&&... args);
    template <class T> T* getSystem() const;

    Input& input() { return input_; }

    // Clock.
    float time() const { return time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    float timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    float realtime() const { return realtime_; }
    int frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedStep() const { return inFixedStep_; }
    // Between the start of frame() and its end-of-frame scene swap.
    bool inFrame() const { return inFrame_; }
    // Game time not yet simulated by a fixed step (inside a step: after it).
    float fixedAccumulator() const { return accumulator_; }
    // Longest game time one frame may simulate (keeps a stall from snowballing).
    float maximumDeltaTime = 0.3333f;
    // Headless runs: a background load always finishes parsing by the end of
    // the frame after the request, so scripts see the same frames every run.
    bool deterministicLoads = false;

    // Sequences and scheduled calls (used through Component).
    void startSequence(Component& owner, const std::string& name, Sequence seq) {
        sequences_.start(owner, name, std::move(seq));
    }
    void stopSequences(Component& owner, const std::string* name) { sequences_.stop(owner, name); }
    bool sequenceRunning(const Component& owner, const std::string& name) const {
        return sequences_.running(owner, name);
    }
    void addInvoke(Component& owner, const std::string& name, float delay, float rate,
                   std::function<void()> fn) {
        invokes_.add(owner, name, time_, delay, rate, std::move(fn));
    }
    void cancelInvokes(Component& owner, const std::string* name) { invokes_.cancel(owner, name); }
    bool invoking(const Component& owner, const std::string& name) const {
        return invokes_.pending(owner, name);
    }
    // For Sequence::await_suspend of a child sequence.
    void runChildSequence(Sequence::Handle parent, Sequence::Handle child) {
        sequences_.runChild(parent, child);
    }

    // Hook plumbing used by GameObject and Component.
    void componentAdded(Component& c);
    void activeChanged(GameObject& go, bool nowActive);
    void componentEnabledChanged(Component& c, bool nowEnabled);
    // Scene swap plumbing for SceneFile: before=true unloads, false announces.
    void sceneReplaced(const std::string& name, bool before);
    // Runs pending start hooks outside a frame (script `load`, tests).
    void runStartsNow() { runStarts(); }

  private:
    struct DelayedDestroy {
        Ref<GameObject> target;
        float at;
    };

    void runCreatedHooks(GameObject& go);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    // The steps of frame().
    void advanceClock(float dt);
    void pollInput();
    void runFixedSteps();
    void runStarts();
    void runLateUpdates();
    void render();
    static void callHook(const std::vector<Component*>& list, void (Component::*hook)());
    template <class F> void eachSystem(F&& f) {
        for (size_t i = 0; i < systems_.size(); ++i)
            f(*systems_[i]);
    }
    // Makes a world current for the length of a frame.
    struct CurrentDuring {
        explicit CurrentDuring(World& w);
        ~CurrentDuring();
        World& world_;
        World* prev_;
    };

    void flushDestroyed();
    void destroyNow(GameObject* go);
    void unloadScene();
    void compactLists();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<unsigned long long, GameObject*> byId_;
    LookupIndex lookups_{objects_};
    unsigned long long nextId_ = 1;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    // getSystem's answers by type (null when there is none), until a system is added.
    struct SystemLookup {
        const void* key;
        void* system;
    };
    mutable std::vector<SystemLookup> systemLookups_;
    template <class T> static inline const char systemKey_ = 0;

    std::vector<Component*> pendingStart_;
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_, guis_;
    bool listsDirty_ = false;
    int startCounter_ = 0;

    SequenceScheduler sequences_{*this};
    InvokeScheduler invokes_;
    std::vector<GameObject*> toDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Component*> componentsToDestroy_;

    int batchDepth_ = 0;
    std::vector<GameObject*> batch_;

    std::string sceneName_;
    std::vector<std::function<void(const std::string&)>> sceneLoaded_;
    SceneLoader scenes_{*this};

    Input input_;
    float time_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f;
    float accumulator_ = 0, levelLoadTime_ = 0, realtime_ = 0, timeScale_ = 1;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
    bool inFrame_ = false;
    // Destroys under way (hooks running, memory being freed).
    int destroying_ = 0;
    struct Destroying {
        World& w;
        explicit Destroying(World& world) : w(world) { ++w.destroying_; }
        ~Destroying() { --w.destroying_; }
    };
    int holdDepth_ = 0;
};

template <class T, class... Args> T* World::addSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    systems_.push_back(std::move(s));
    systemLookups_.clear();
    return raw;
}

// Asked for every frame by many components: the cast over the system list
// runs once per type.
template <class T> T* World::getSystem() const {
    const void* key = &systemKey_<T>;
    for (const SystemLookup& l : systemLookups_)
        if (l.key == key)
            return static_cast<T*>(l.system);
    T* found = nullptr;
    for (auto& s : systems_)
        if ((found = dynamic_cast<T*>(s.get())))
            break;
    systemLookups_.push_back({key, found});
    return found;
}

template <class T> T* World::findObjectOfType(bool includeInactive) const {
    for (T* c : lookups_.ofType<T>())
        if (includeInactive || c->gameObject()->activeInHierarchy())
            return c;
    return nullptr;
}

template <class T> std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    const std::vector<T*>& all = lookups_.ofType<T>();
    if (includeInactive)
        return all;
    std::vector<T*> out;
    out.reserve(all.size());
    for (T* c : all)
        if (c->gameObject()->activeInHierarchy())
            out.push_back(c);
    return out;
}

} // namespace eng
