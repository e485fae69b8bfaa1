/*
 * Turns JSON scene and template files into live objects in a World, copies object trees in memory
 * and lists the assets a scene names. Text goes through parseText, which enforces depth and number
 * bounds. A Builder then works in two passes: buildObject creates objects and components and
 * queues their fields, and applyFields sets those once every object can be referenced. An entry
 * that names a template starts a nested build, finished before the outer entry overrides it.
 * Nested builds share a per-thread object count, template chain and build depth, and each build
 * closes its World batch on failure too.
 */
#include "platform/core/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/core/Registry.h"
#include "platform/core/StartupTimes.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace eng {

using json = nlohmann::json;

// Optional hook that adds a model's nodes under the given Transform; false means failure, with the
// reason in the last argument. While it is empty, 'model' entries are logged and skipped, so the
// rest of the scene still builds.
std::function<bool(World&, const std::string&, Transform*, std::string&)> SceneFile::modelLoader;

namespace {

// Parsed templates by name. Map nodes do not move when others are inserted, so a pointer to one
// entry stays valid while nested templates load, until the cache is cleared. Failed loads are not
// stored, so the next request reads the file again.
std::map<std::string, json>& templateCache() {
    static std::map<std::string, json> cache;
    return cache;
}

// An error whose text already starts with the file label. The catch blocks use it as it stands and
// put the label in front of other exceptions.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds for files the game did not write itself (mods, a damaged install, the
// level generator gone wrong): each level of objects and each template inside
// a template is a nested call, so both are capped well above what ships.
constexpr int kMaxObjectDepth = 64;
// 4 * 64 = 256 JSON levels. One object inside another costs two of them, the 'children' list and
// the object itself, so 64 nested objects take about 128 and leave the rest for nested field
// values.
constexpr int kMaxJsonDepth = 4 * kMaxObjectDepth;
// The chain may hold eight names; a ninth template inside them is refused.
constexpr int kMaxTemplateDepth = 8;
// No field of the game needs more; beyond it a float turns to inf and an
// integer narrows.
constexpr double kMaxNumber = 1e9;
// Valid layers are 0..31.
constexpr int kLayerCount = 32;

// The objects one scene load may make (its own, its templates' and its
// models' nodes) and the size of one scene or template file: about seven
// times the objects and sixteen times the bytes of the fullest shipped
// scene. Far past them a load takes minutes and gigabytes before its first
// frame.
constexpr size_t kMaxSceneObjects = 50000;
// 8 << 20 = 8388608 bytes, compared with the text size before any parsing is done.
constexpr size_t kMaxSceneFileBytes = size_t(8) << 20;

// Counts the objects of the scene being built, templates included; off
// between loads, so templates made while playing are not counted.
struct SceneBudget {
    bool active = false;
    size_t made = 0;
};
// One budget per thread, so a nested template build reaches the scene's count without having it
// passed down.
SceneBudget& sceneBudget() {
    static thread_local SceneBudget budget;
    return budget;
}

// The templates being built right now, outermost first; a name that is
// already in it would recurse for ever.
std::vector<std::string>& templateChain() {
    static thread_local std::vector<std::string> chain;
    return chain;
}

// Spells out the path for an error message: with a chain of "a", "b" and next "a" the result is "a
// -> b -> a".
std::string chainText(const std::vector<std::string>& chain, const std::string& next) {
    std::string out;
    for (const std::string& n : chain)
        out += n + " -> ";
    return out + next;
}

// Keeps a template's name on the chain for exactly as long as its build runs, early returns and
// exceptions included. It cannot be copied, because a second destructor call would pop somebody
// else's name.
struct ChainEntry {
    explicit ChainEntry(const std::string& name) { templateChain().push_back(name); }
    ~ChainEntry() { templateChain().pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

// "%g" keeps bounds short in messages: 1e9 prints as "1e+09", where std::to_string would give
// "1000000000.000000".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Components waiting for their fields until every object of the file exists.
struct PendingFields {
    Component* component;
    // Points into the JSON document being built, which must therefore outlive applyFields(). Null
    // when the entry has no 'fields'; the component is still queued so that it gets its
    // onFieldsLoaded() call.
    const json* fields;
    std::string objectPath;
};

// The state of one scene or template build. buildObject() fills `made` and `pending`, then
// applyFields() consumes `pending`. For a template, templateRoot must be set between the two,
// since it decides where reference paths start.
struct Builder {
    World& world;
    std::string label;
    std::vector<GameObject*> made;      // roots made by this file
    GameObject* templateRoot = nullptr; // set for templates
    std::vector<PendingFields> pending;

    // Finds the object a reference path names, or null. In a template, paths start below the root
    // and never leave it: "" and "." are the root itself, and nothing else in the world is
    // searched. In a scene the first part names a root of this file, with the world as a fallback.
    GameObject* resolvePath(const std::string& path) const {
        if (templateRoot) {
            if (path.empty() || path == ".")
                return templateRoot;
            Transform* t = templateRoot->transform()->find(path);
            return t ? t->gameObject() : nullptr;
        }
        // "Canvas/Panel/Title" splits into the root name "Canvas" and the rest "Panel/Title".
        // Without a slash, find() returns npos and substr takes the whole path as the root name.
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* r : made) {
            if (r->name() != first)
                continue;
            if (slash == std::string::npos)
                return r;
            // Roots may share a name, so when the rest is not found under this one the loop goes
            // on to the next root of that name.
            if (Transform* t = r->transform()->find(path.substr(slash + 1)))
                return t->gameObject();
        }
        // Objects that survive scene loads, or anything else already in the world.
        return world.findPath(path);
    }

    // The returned functions use this Builder, so the context must not outlive it.
    FieldContext context() const {
        FieldContext ctx;
        ctx.resolveObject = [this](const json& j) -> GameObject* {
            if (j.is_string())
                return resolvePath(j.get<std::string>());
            // A reference to a particular component is written as {"ref": path, "component":
            // type}. Only the object is found here; the field codec picks the component from it.
            if (j.is_object() && j.contains("ref") && j["ref"].is_string())
                return resolvePath(j["ref"].get<std::string>());
            // Any other shape counts as unresolved, which the reference codec turns into an error
            // naming the value.
            return nullptr;
        };
        ctx.writeObject = [](const GameObject* go) { return json(go ? go->path() : ""); };
        return ctx;
    }

    // Adds n to the scene's total and throws once it passes the cap: object 50000 is accepted,
    // 50001 is refused. Does nothing when no scene load is active on this thread.
    static void countObjects(size_t n, const std::string& where) {
        SceneBudget& b = sceneBudget();
        if (!b.active)
            return;
        b.made += n;
        if (b.made > kMaxSceneObjects)
            throw BuildError(where + ": the scene makes more than " + std::to_string(kMaxSceneObjects) +
                             " objects (templates and models included); refused");
    }

    // Reads exactly three numbers or throws, naming the key. There are no defaults for absent
    // coordinates, so a two-element position is an error.
    static Vec3 readVec3(const json& j, const char* what, const std::string& where) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            throw BuildError(where + ": '" + what + "' must be an array of 3 numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    // Builds one entry and, recursively, its children. Field values are only checked by name and
    // queued here, since a reference may point to an object further down the file. Throws
    // BuildError on a bad entry and leaves what was already made in place, so clean-up falls to
    // the caller.
    GameObject* buildObject(const json& o, Transform* parent, const std::string& parentPath, int depth = 0) {
        if (!o.is_object())
            throw BuildError(label + ": an object entry" +
                             (parentPath.empty() ? "" : " under '" + parentPath + "'") +
                             " is not a JSON object");
        if (depth >= kMaxObjectDepth)
            throw BuildError(label + ": objects under '" + parentPath + "' are nested deeper than " +
                             std::to_string(kMaxObjectDepth) + " levels");
        std::string name = "GameObject";
        // Without a 'name' key this serves only the error texts; the object keeps whatever name
        // the template gave it.
        if (o.contains("template") && o["template"].is_string())
            name = o["template"].get<std::string>();
        if (o.contains("name")) {
            if (!o["name"].is_string())
                throw BuildError(label + ": an object" +
                                 (parentPath.empty() ? "" : " under '" + parentPath + "'") +
                                 ": 'name' must be a string");
            name = o["name"].get<std::string>();
        }
        std::string where =
            label + ": object '" + (parentPath.empty() ? name : parentPath + "/" + name) + "'";
        static const char* known[] = {"name",     "tag",        "active",   "layer",
                                      "position", "rotation",   "scale",    "template",
                                      "model",    "components", "children", "surviveLoads"};
        // Unknown keys are errors rather than ignored, so a misspelt "postion" stops the build
        // instead of leaving the object at its default place.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok |= it.key() == k;
            if (!ok)
                throw BuildError(where + ": unknown key '" + it.key() + "'");
        }

        GameObject* go = nullptr;
        if (o.contains("template")) {
            if (!o["template"].is_string())
                throw BuildError(where + ": 'template' must be a name");
            std::string err;
            // The template comes back complete, with its fields set and its components told so.
            // The keys handled below then override it, and this entry's own field values follow in
            // applyFields().
            go = SceneFile::instantiateTemplate(world, o["template"].get<std::string>(), parent, err);
            if (!go)
                throw BuildError(where + ": " + err);
            if (o.contains("name"))
                go->setName(name);
        } else {
            // Only plain objects are counted here. A template's objects are counted by its own
            // build, and counting its root again would charge it twice.
            countObjects(1, where);
            go = world.createObject(name, parent);
        }
        // Roots alone are recorded: path lookup starts from them, and discard() removes a failed
        // build through them.
        if (!parent)
            made.push_back(go);
        // Uses the object's real name, since a template without a 'name' override may be called
        // something other than `name`.
        std::string path = parentPath.empty() ? go->name() : parentPath + "/" + go->name();

        if (o.contains("tag")) {
            if (!o["tag"].is_string())
                throw BuildError(where + ": 'tag' must be a string");
            go->setTag(o["tag"].get<std::string>());
        }
        if (o.contains("layer")) {
            const json& layer = o["layer"];
            if (!layer.is_number_integer())
                throw BuildError(where + ": 'layer' must be an integer");
            // Compared in 64 bits before narrowing to int, because 4294967296 would otherwise wrap
            // to layer 0. Unsigned and signed values are tested apart so that a huge unsigned one
            // is not read as negative.
            if (layer.is_number_unsigned()
                    ? layer.get<uint64_t>() >= uint64_t(kLayerCount)
                    : (layer.get<int64_t>() < 0 || layer.get<int64_t>() >= kLayerCount))
                throw BuildError(where + ": 'layer' " + layer.dump() + " is outside 0.." +
                                 std::to_string(kLayerCount - 1));
            go->setLayer(layer.get<int>());
        }
        Transform* t = go->transform();
        if (o.contains("position"))
            t->setLocalPosition(readVec3(o["position"], "position", where));
        if (o.contains("rotation"))
            t->setLocalRotation(Quat::euler(readVec3(o["rotation"], "rotation", where)));
        if (o.contains("scale"))
            t->setLocalScale(readVec3(o["scale"], "scale", where));
        if (o.contains("active")) {
            if (!o["active"].is_boolean())
                throw BuildError(where + ": 'active' must be true or false");
            go->setActive(o["active"].get<bool>());
        }
        if (o.contains("surviveLoads")) {
            if (!o["surviveLoads"].is_boolean())
                throw BuildError(where + ": 'surviveLoads' must be true or false");
            if (o["surviveLoads"].get<bool>())
                world.dontDestroyOnLoad(go);
        }
        if (o.contains("model")) {
            if (!o["model"].is_string())
                throw BuildError(where + ": 'model' must be an asset path");
            if (!SceneFile::modelLoader) {
                LOG_WARN("%s: models are not available in this mode; '%s' skipped", where.c_str(),
                         o["model"].get<std::string>().c_str());
            } else {
                // The hook does not report how many nodes it made, so the subtree is counted on
                // both sides of the call. With 3 objects before and 10 after, 7 are charged;
                // objects already counted are not charged again.
                size_t before = 0, after = 0;
                t->walk([&](Transform&) { ++before; });
                std::string err;
                if (!SceneFile::modelLoader(world, o["model"].get<std::string>(), t, err))
                    throw BuildError(where + ": " + err);
                t->walk([&](Transform&) { ++after; });
                countObjects(after - before, where);
            }
        }
        if (o.contains("components")) {
            const json& comps = o["components"];
            if (!comps.is_array())
                throw BuildError(where + ": 'components' must be a list");
            for (const json& c : comps) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    throw BuildError(where + ": a component entry needs a \"type\"");
                std::string type = c["type"].get<std::string>();
                for (auto it = c.begin(); it != c.end(); ++it)
                    if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
                        throw BuildError(where + ": component '" + type + "': unknown key '" + it.key() +
                                         "'");
                // Types are looked up by registered name, so a component can be built only after
                // its type has been added to the Registry.
                const TypeInfo* info = Registry::instance().find(type);
                if (!info)
                    throw BuildError(where + ": unknown component type '" + type + "'");
                // An entry either changes an existing component or adds one. "Transform" always
                // means the object's own. On a template, a type that is already present is reused,
                // so its fields become overrides. On a plain object each entry adds a component,
                // so listing a type twice gives two.
                Component* comp = nullptr;
                if (type == "Transform")
                    comp = t;
                else if (o.contains("template"))
                    comp = go->getComponent(type);
                if (!comp) {
                    // A type gets no factory when its class is abstract or has no default
                    // constructor. Such a component can still be overridden if a template already
                    // holds it, but not added.
                    if (!info->create)
                        throw BuildError(where + ": component type '" + type + "' cannot be added");
                    comp = go->addComponent(*info);
                }
                if (c.contains("enabled")) {
                    if (!c["enabled"].is_boolean())
                        throw BuildError(where + ": component '" + type +
                                         "': 'enabled' must be true or false");
                    comp->setEnabled(c["enabled"].get<bool>());
                }
                if (c.contains("fields")) {
                    if (!c["fields"].is_object())
                        throw BuildError(where + ": component '" + type + "': 'fields' must be an object");
                    for (auto it = c["fields"].begin(); it != c["fields"].end(); ++it) {
                        // applyFields() looks these names up again without a null test, so an
                        // unknown one has to be stopped here.
                        const FieldInfo* f = info->field(it.key());
                        if (!f)
                            throw BuildError(where + ": component '" + type + "': unknown field '" +
                                             it.key() + "'");
                        // Only files are refused this way. clone() copies runtime fields like the
                        // others.
                        if (f->rules.runtime)
                            throw BuildError(where + ": component '" + type + "': field '" + it.key() +
                                             "' is state the component computes while it runs; a scene "
                                             "file cannot set it");
                    }
                    // The address is that of the value inside the document, not of a copy.
                    pending.push_back({comp, &c["fields"], where});
                } else {
                    pending.push_back({comp, nullptr, where});
                }
            }
        }
        if (o.contains("children")) {
            if (!o["children"].is_array())
                throw BuildError(where + ": 'children' must be a list");
            // Children get this object's path for their messages and one more level of depth. They
            // are built after the parent's own components, so `pending` lists a parent's
            // components before those of its children.
            for (const json& child : o["children"])
                buildObject(child, t, path, depth + 1);
        }
        return go;
    }

    // Second pass, run once every object of the file exists. Each component has its fields set,
    // then its single-field rules checked, then its joined rules. The onFieldsLoaded() calls come
    // last. The first fault throws and ends the build.
    void applyFields() {
        FieldContext ctx = context();
        for (auto& p : pending) {
            if (p.fields) {
                const TypeInfo* info = p.component->typeInfo();
                for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                    const FieldInfo* f = info->field(it.key());
                    try {
                        f->set(p.component, it.value(), ctx);
                    } catch (const FieldError& e) {
                        // Codecs may also meet JSON type errors, for example a reference whose
                        // "component" is a number. They are caught here too so that the message
                        // still names object, component and field.
                        throw BuildError(p.objectPath + ": component '" + info->name + "': field '" +
                                         it.key() + "': " + e.what());
                    } catch (const nlohmann::json::exception& e) {
                        throw BuildError(p.objectPath + ": component '" + info->name + "': field '" +
                                         it.key() + "': " + e.what());
                    }
                }
                // After the whole component is set, so an index sees its list
                // whatever order the file gives them in.
                for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                    const FieldInfo* f = info->field(it.key());
                    if (!f->rules.limitsValue())
                        continue;
                    // Checks the value read back from the component rather than the one in the
                    // file, so what is judged is what the setter really stored. Only fields the
                    // file gives are checked.
                    std::string bad = checkFieldValue(*f, f->get(p.component, ctx), info, p.component);
                    if (!bad.empty())
                        throw BuildError(p.objectPath + ": component '" + info->name + "': field '" +
                                         it.key() + "': " + bad);
                }
                // Runs after all fields of the component are set, because these rules compare
                // several of them. Entries without 'fields' are not checked.
                if (std::string bad = info->checkComponent(*p.component); !bad.empty())
                    throw BuildError(p.objectPath + ": component '" + info->name + "': " + bad);
            }
        }
        // A loop of its own, so that the first component to be told already finds the fields of
        // all the others in this file set. A component overridden on a template is told a second
        // time here, after its overrides, so onFieldsLoaded() has to stand being repeated.
        for (auto& p : pending)
            p.component->onFieldsLoaded();
    }

    void discard() {
        // Gathered under one root first: each destroyImmediate sweeps the
        // whole world, so one per root of a refused large scene took minutes.
        if (made.size() > 1) {
            GameObject* bin = world.createObject("discarded", nullptr);
            for (GameObject* go : made)
                go->transform()->setParent(bin->transform(), false);
            // The bin replaces the whole list, so the loop below makes one destroy call instead of
            // one per root.
            made = {bin};
        }
        for (GameObject* go : made)
            world.destroyImmediate(go);
        if (templateRoot)
            world.destroyImmediate(templateRoot);
    }
};

// Scene and template builds under way on this thread; only the outermost one
// checks wiring, after everything inside it (nested templates, the scene's
// overrides of their fields) is set.
int& buildDepth() {
    static thread_local int depth = 0;
    return depth;
}
// Counts a build for as long as the object lives or until leave() is called. `outermost` is fixed
// at construction, so it can still be read after leaving.
struct BuildDepth {
    BuildDepth() : outermost(++buildDepth() == 1) {}
    ~BuildDepth() { leave(); }
    BuildDepth(const BuildDepth&) = delete;
    BuildDepth& operator=(const BuildDepth&) = delete;
    // Before the batch ends: templates that created hooks copy are builds of their own.
    void leave() {
        // The flag makes leave() count down once only, although the destructor calls it again
        // after an explicit call.
        if (inside)
            --buildDepth();
        inside = false;
    }
    const bool outermost;
    bool inside = true;
};

// One line per required reference left unset, so a wiring gap shows once
// when the scene starts rather than as a silent no-op every frame.
void reportMissingReferences(GameObject& go, const std::string& where) {
    // Logs and goes on; a missing reference does not fail the build. Walks the whole tree below
    // `go`, including objects that came from templates.
    for (auto& c : go.components()) {
        const TypeInfo* info = c->typeInfo();
        if (!info || !c->alive())
            continue;
        for (const FieldInfo& f : info->fields) {
            if (!f.rules.required || f.kind != FieldKind::Ref)
                continue;
            // An empty context is enough here, since the reference codec returns null for an unset
            // reference before it needs the context.
            if (f.get(c.get(), FieldContext{}).is_null())
                LOG_ERROR("%s: object '%s': %s.%s is not set; the component cannot work without it",
                          where.c_str(), go.path().c_str(), info->name.c_str(), f.name.c_str());
        }
    }
    for (Transform* child : go.transform()->children())
        reportMissingReferences(*child->gameObject(), where);
}

// Returns the parsed template from the cache or from disk, or null with `error` set. The pointer
// belongs to the cache and must not be kept across clearTemplateCache().
const json* loadTemplate(const std::string& name, std::string& error) {
    auto& cache = templateCache();
    if (auto it = cache.find(name); it != cache.end())
        return &it->second;
    std::string rel = "templates/" + name + ".json";
    auto text = Files::readAsset(rel);
    if (!text) {
        error = "template '" + name + "' not found (" + rel + ")";
        return nullptr;
    }
    if (text->size() > kMaxSceneFileBytes) {
        error = rel + ": " + std::to_string(text->size()) + " bytes, over the limit of " +
                std::to_string(kMaxSceneFileBytes);
        return nullptr;
    }
    auto parsed = SceneFile::parseText(*text, rel);
    if (!parsed) {
        error = parsed.error();
        return nullptr;
    }
    if (!parsed->is_object()) {
        error = rel + ": a template is one object";
        return nullptr;
    }
    return &cache.emplace(name, std::move(*parsed)).first->second;
}

} // namespace

// Parses text and applies the depth and number bounds. Failures come back as a Result whose
// message begins with `label`, so callers can pass it on unchanged.
Result<json> SceneFile::parseText(const std::string& text, const std::string& label) {
    json doc;
    std::string error;
    std::string lastKey;
    std::string refused;
    // Depth and number bounds are checked while parsing, before any nested
    // copy or walk of the document can run out of stack.
    auto check = [&](int depth, json::parse_event_t event, json& parsed) {
        // Returning false only drops the current element and the parser goes on reading. The first
        // reason is therefore kept in `refused`, everything after it is dropped as well, and the
        // failure is raised after parsing.
        if (!refused.empty())
            return false;
        if (depth > kMaxJsonDepth) {
            refused = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        if (event == json::parse_event_t::key && parsed.is_string()) {
            // Remembered so that a number can be located. In "position": [1, 2e9, 3] the array
            // elements have no key of their own, and the message says 2e+09 at 'position'.
            lastKey = parsed.get<std::string>();
        } else if (event == json::parse_event_t::value && parsed.is_number()) {
            double v = parsed.get<double>();
            // Written as a negated <= so that a value that compares false with everything would be
            // refused too.
            if (!(std::fabs(v) <= kMaxNumber))
                refused = "the number " + numberText(v) + (lastKey.empty() ? "" : " at '" + lastKey + "'") +
                          " is beyond the bound of " + numberText(kMaxNumber);
        }
        return refused.empty();
    };
    try {
        doc = json::parse(text, check);
    } catch (const json::out_of_range& e) {
        // A number beyond a double ("1e400") is reported here, not as a parse error.
        error = label + ": a number out of range (" + e.what() + ")";
    } catch (const json::exception& e) {
        error = label + ": not valid JSON (" + e.what() + ")";
    }
    if (error.empty() && !refused.empty())
        error = label + ": " + refused;
    if (!error.empty())
        return Result<json>::failure(error);
    return doc;
}

Result<json> SceneFile::readScene(const std::string& name) {
    StartupTimes::Scope timed("scene parse");
    // A name that is empty or holds '/' or ".." is never looked up, and gets the same message as a
    // file that does not exist.
    bool safe = !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
    std::string rel = "scenes/" + name + ".json";
    auto text = safe ? Files::readAsset(rel) : std::nullopt;
    if (!text)
        return Result<json>::failure("scene '" + name + "' not found (" + rel + ")");
    if (text->size() > kMaxSceneFileBytes)
        return Result<json>::failure(rel + ": " + std::to_string(text->size()) +
                                     " bytes, over the limit of " + std::to_string(kMaxSceneFileBytes));
    Result<json> p = parseText(*text, rel);
    // A failed parse skips this test and is returned with its own, more exact message.
    if (p && (!p->is_object() || !p->contains("objects") || !(*p)["objects"].is_array()))
        return Result<json>::failure(rel + ": a scene needs an \"objects\" list");
    return p;
}

namespace {

bool endsWithAny(const std::string& s, const std::vector<std::string>& suffixes) {
    // The string must be longer than the suffix, so a bare ".png" does not match. For
    // "ui/door.png" and ".png" the comparison starts at 11 - 4 = 7.
    for (const std::string& x : suffixes)
        if (s.size() > x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0)
            return true;
    return false;
}

// Template names are plain words; anything else cannot name one.
bool couldNameTemplate(const std::string& s) {
    // A cheap filter before the disk is asked: text with spaces, dots or slashes, or longer than
    // 64 characters, is dropped here.
    if (s.empty() || s.size() > 64)
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// Collects asset names from a document and from the templates it mentions, without building
// anything. It looks at strings alone, not at their keys, so a word that happens to be the name of
// a template file brings in that template's assets too.
struct AssetScan {
    const std::vector<std::string>& suffixes;
    std::vector<std::string> found;
    std::vector<std::string> templatesSeen;

    void walk(const json& j) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (endsWithAny(s, suffixes)) {
                // Each asset is listed once, in the order it is first met.
                if (std::find(found.begin(), found.end(), s) == found.end())
                    found.push_back(s);
            } else if (couldNameTemplate(s)) {
                visitTemplate(s);
            }
        } else if (j.is_array() || j.is_object()) {
            for (const json& v : j)
                walk(v);
        }
    }
    void visitTemplate(const std::string& name) {
        if (std::find(templatesSeen.begin(), templatesSeen.end(), name) != templatesSeen.end())
            return;
        // Recorded before the file is opened. Templates that mention each other therefore end the
        // walk instead of looping, and a word without a file is looked up only once.
        templatesSeen.push_back(name);
        const std::string rel = "templates/" + name + ".json";
        if (!Files::assetExists(rel))
            return;
        // A template that cannot be read or parsed adds nothing and raises no error; the real
        // build reports it.
        if (auto text = Files::readAsset(rel))
            if (auto parsed = SceneFile::parseText(*text, rel))
                walk(parsed.value());
    }
};

} // namespace

// Lists the strings with one of the given suffixes that the scene and its templates contain. The
// result is empty for a refused name or an unreadable scene, just as it is for a scene that names
// none.
std::vector<std::string> SceneFile::assetsNamedBy(const std::string& name,
                                                  const std::vector<std::string>& suffixes) {
    AssetScan scan{suffixes, {}, {}};
    const bool safe =
        !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
    if (!safe)
        return {};
    if (auto text = Files::readAsset("scenes/" + name + ".json"))
        if (auto parsed = parseText(*text, "scenes/" + name + ".json"))
            scan.walk(parsed.value());
    return scan.found;
}

// Builds every object of a scene document. On failure it returns false with `error` set, after
// destroying the roots it had recorded.
bool SceneFile::build(World& world, const json& doc, const std::string& label, std::string& error) {
    StartupTimes::Scope timed("scene build");
    BuildDepth depth;
    Builder b{world, label, {}, nullptr, {}};
    // A build inside a build (a test's objects added to a scene) shares the count.
    SceneBudget& budget = sceneBudget();
    // Not the same as depth.outermost: the budget is opened by scene builds alone, while the depth
    // counts templates as well. An inner scene build neither resets the total nor switches it off.
    const bool outermost = !budget.active;
    if (outermost)
        budget = {true, 0};
    // Switches the count off however the function is left. That happens after endBatch(), so
    // objects made from templates during that call still count towards this scene.
    struct BudgetEnd {
        SceneBudget& b;
        bool on;
        ~BudgetEnd() {
            if (on)
                b.active = false;
        }
    } budgetEnd{budget, outermost};
    world.beginBatch();
    try {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw BuildError(label + ": a scene needs an \"objects\" list");
        for (const json& o : doc["objects"])
            b.buildObject(o, nullptr, "");
        // Waits for the last root, because fields of the first object may refer to it.
        b.applyFields();
    } catch (const BuildError& e) {
        error = e.what();
        // Clean-up happens while the batch is still open, and only then are the depth and the
        // batch closed, as on the successful path.
        b.discard();
        depth.leave();
        world.endBatch();
        return false;
    } catch (const std::exception& e) {
        // Anything the checks above did not foresee still names the file.
        error = label + ": " + e.what();
        b.discard();
        depth.leave();
        world.endBatch();
        return false;
    }
    depth.leave();
    if (depth.outermost)
        for (GameObject* go : b.made)
            reportMissingReferences(*go, label);
    world.endBatch();
    if (outermost)
        LOG_DEBUG("%s: %zu objects", label.c_str(), budget.made);
    return true;
}

// Builds `doc` as the scene called `name`, between a sceneReplaced(name, true) and a
// sceneReplaced(name, false). The closing call is made on failure too, so the pair stays balanced,
// and the error is both logged and returned.
bool SceneFile::replaceScene(World& world, const std::string& name, const json& doc, std::string& error) {
    world.sceneReplaced(name, true);
    std::string label = "scenes/" + name + ".json";
    if (!build(world, doc, label, error)) {
        LOG_ERROR("%s", error.c_str());
        world.sceneReplaced(name, false);
        return false;
    }
    world.sceneReplaced(name, false);
    return true;
}

// Makes a copy of a template and returns its root, or null with `error` set. `parent`, `pos` and
// `rot` may each be null, which leaves the root unparented or where the template put it.
GameObject* SceneFile::instantiateTemplate(World& world, const std::string& name, Transform* parent,
                                           std::string& error, const Vec3* pos, const Quat* rot) {
    auto& chain = templateChain();
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
        error = "template cycle: " + chainText(chain, name);
        return nullptr;
    }
    if (chain.size() >= size_t(kMaxTemplateDepth)) {
        error = "templates nested deeper than " + std::to_string(kMaxTemplateDepth) + ": " +
                chainText(chain, name);
        return nullptr;
    }
    const json* doc = loadTemplate(name, error);
    if (!doc)
        return nullptr;
    // Entered only after the file has loaded, so a template that cannot be read never appears on
    // the chain.
    ChainEntry entry(name);
    BuildDepth depth;
    std::string label = "templates/" + name + ".json";
    Builder b{world, label, {}, nullptr, {}};
    world.beginBatch();
    GameObject* root = nullptr;
    try {
        // The root is made first so that references inside resolve from it.
        json rootOnly = *doc;
        // `pending` points into rootOnly and `children`, so both have to live until applyFields()
        // has run. Being copies, they also leave the cached template untouched by the erase.
        json children = rootOnly.contains("children") ? rootOnly["children"] : json::array();
        rootOnly.erase("children");
        root = b.buildObject(rootOnly, nullptr, "");
        b.made.clear();
        b.templateRoot = root;
        if (!children.is_array())
            throw BuildError(label + ": 'children' must be a list");
        // The depth count starts again at 0 in each template, so nesting across templates is
        // limited by the template chain as well.
        for (const json& c : children)
            b.buildObject(c, root->transform(), root->name());
        b.applyFields();
        // Comes after applyFields(), so the components' onFieldsLoaded() has run while the root
        // still had no parent.
        if (parent)
            root->transform()->setParent(parent, false);
        // Applied last so that an explicit placement wins over the one in the file and over the
        // effect of parenting.
        if (pos)
            root->transform()->setPosition(*pos);
        if (rot)
            root->transform()->setRotation(*rot);
    } catch (const std::exception& e) {
        // A BuildError already names its file; anything else gets the label here.
        error = dynamic_cast<const BuildError*>(&e) ? std::string(e.what()) : label + ": " + e.what();
        if (root)
            world.destroyImmediate(root);
        depth.leave();
        world.endBatch();
        return nullptr;
    }
    depth.leave();
    if (depth.outermost)
        reportMissingReferences(*root, label + " (copied in scene '" + world.activeSceneName() + "')");
    world.endBatch();
    return root;
}

// Copies a live tree in two passes: first all objects and components, then all fields, written to
// JSON and read back. `map` leads from an original's instance id to its copy, which is how
// references inside the tree come to point at the copies.
GameObject* SceneFile::clone(World& world, GameObject& original, Transform* parent, const Vec3* pos,
                             const Quat* rot) {
    std::unordered_map<unsigned long long, GameObject*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    world.beginBatch();
    std::function<GameObject*(GameObject&, Transform*)> copyTree = [&](GameObject& src,
                                                                       Transform* dstParent) {
        GameObject* dst = world.createObject(src.name(), dstParent);
        map[src.instanceId()] = dst;
        dst->setTag(src.tag());
        dst->setLayer(src.layer());
        Transform* st = src.transform();
        Transform* dt = dst->transform();
        dt->setLocalPosition(st->localPosition());
        dt->setLocalRotation(st->localRotation());
        dt->setLocalScale(st->localScale());
        dst->setActive(src.activeSelf());
        for (auto& c : src.components()) {
            // The new object already has a Transform, whose values were copied above, so the
            // original's is left out.
            if (c.get() == st || !c->alive())
                continue;
            const TypeInfo* info = c->typeInfo();
            if (!info || !info->create) {
                LOG_WARN("copy of '%s': component without registration skipped", src.name().c_str());
                continue;
            }
            Component* copy = dst->addComponent(*info);
            copy->setEnabled(c->enabled());
            pairs.emplace_back(c.get(), copy);
        }
        for (Transform* child : st->children())
            if (!child->gameObject()->destroyed())
                copyTree(*child->gameObject(), dt);
        return dst;
    };
    // Built without a parent and attached at the end. Even when `parent` lies inside the original,
    // the copy is not met and copied again during the walk.
    GameObject* root = copyTree(original, nullptr);
    FieldContext ctx;
    // References travel as instance ids, since paths can be ambiguous. One to a component becomes,
    // for example, {"$id": 12, "component": "Transform"}, which the codec reads back by that type
    // name.
    ctx.writeObject = [](const GameObject* go) { return json{{"$id", go ? go->instanceId() : 0ull}}; };
    ctx.resolveObject = [&](const json& j) -> GameObject* {
        const json& r = j.is_object() && j.contains("ref") ? j["ref"] : j;
        if (!r.is_object() || !r.contains("$id"))
            return nullptr;
        auto id = r["$id"].get<unsigned long long>();
        // An id from inside the tree gives the copy. Any other is looked up in the world, so
        // references to outside objects are shared with the original.
        if (auto it = map.find(id); it != map.end())
            return it->second;
        return world.objectById(id);
    };
    for (auto& [src, dst] : pairs) {
        for (auto& f : src->typeInfo()->fields) {
            try {
                // No file rules apply at this level: runtime fields are carried over, and limits
                // such as least and most are not checked. A field that fails is logged and keeps
                // what the new component had, and the copy goes on.
                f.set(dst, f.get(src, ctx), ctx);
            } catch (const std::exception& e) {
                LOG_WARN("copy of '%s': field '%s' not copied: %s", original.name().c_str(), f.name.c_str(),
                         e.what());
            }
        }
    }
    // Waits until all fields of all copies are set, the same order that applyFields() keeps.
    for (auto& pr : pairs)
        pr.second->onFieldsLoaded();
    if (parent)
        root->transform()->setParent(parent, false);
    if (pos)
        root->transform()->setPosition(*pos);
    if (rot)
        root->transform()->setRotation(*rot);
    world.endBatch();
    return root;
}

// Makes the next use of each template read its file again. Objects already built from a template
// are not affected.
void SceneFile::clearTemplateCache() {
    templateCache().clear();
}

} // namespace eng
