#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

class Engine;
struct FieldContext;
class GameObject;
class Component;

// Runs an automation script against the real game: 0 when every expect
// held, 1 when one failed, 2 on a script or scene load error.
class ScriptRunner {
  public:
    explicit ScriptRunner(Engine& engine) : engine_(engine) {}
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& label);

    static std::vector<std::string> tokenize(const std::string& line, std::string& error);
    // Object paths: A/B/C, #Tag, @Type, @Type.field, @Type.field[i].
    GameObject* resolve(const std::string& path, std::string& error) const;
    // Field value with an optional index ("Levels[2]").
    static bool readField(Component& c, const std::string& field, nlohmann::json& out, std::string& error);
    static bool compare(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                        std::string& error);
    static std::string show(const nlohmann::json& v);

  private:
    bool exec(const std::vector<std::string>& t, int line, std::string& error);
    void fail(int line, const std::string& what);
    void runFrames(int n);
    Component* componentOn(GameObject* go, const std::string& type, std::string& error) const;
    // References in arguments and values are script paths.
    FieldContext pathContext() const;
    std::string textOf(const std::string& path) const;

    Engine& engine_;
    std::string label_;
    float dt_ = 1.0f / 60.0f;
    int failures_ = 0;
    size_t logMark_ = 0;
};

} // namespace eng
