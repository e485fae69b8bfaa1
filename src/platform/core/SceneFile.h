#pragma once
// Scene (assets/scenes/NAME.json) and template (assets/templates/NAME.json)
// files, and in-memory copies of object trees.
//
// An object: {"name", "tag", "active", "layer", "position", "rotation" (Euler),
// "scale", "template", "model", "components": [{"type", "enabled", "fields"}],
// "children": [...]}. References are paths of names: from the scene's root
// objects in a scene file, from the template's root in a template ("." is the
// root itself); {"ref": PATH, "component": TYPE} picks a component.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/result/Result.h"

namespace eng {

class World;
class GameObject;
class Transform;

class SceneFile {
  public:
    // The document, or what is wrong with the file and where.
    static Result<nlohmann::json> readScene(const std::string& name);
    static Result<nlohmann::json> parseText(const std::string& text, const std::string& label);
    // Unloads the current scene and builds `doc` as scene `name`.
    static bool replaceScene(World& world, const std::string& name, const nlohmann::json& doc,
                             std::string& error);
    // Builds every object of `doc` into the world (no unload); for tests.
    static bool build(World& world, const nlohmann::json& doc, const std::string& label, std::string& error);
    static GameObject* instantiateTemplate(World& world, const std::string& name, Transform* parent,
                                           std::string& error, const Vec3* pos = nullptr,
                                           const Quat* rot = nullptr);
    static GameObject* clone(World& world, GameObject& original, Transform* parent, const Vec3* pos,
                             const Quat* rot);
    static void clearTemplateCache();
    // Asset paths ending in one of `suffixes` that scene `name` names, or the
    // templates it names do, each once. Reads files only, so it may run on any
    // thread; a bad file adds nothing.
    static std::vector<std::string> assetsNamedBy(const std::string& name,
                                                  const std::vector<std::string>& suffixes);

    // Set by the renderer: builds a model file's nodes under `parent`.
    static std::function<bool(World&, const std::string& model, Transform* parent, std::string& error)>
        modelLoader;
};

} // namespace eng
