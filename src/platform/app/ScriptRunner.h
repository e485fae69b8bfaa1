#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/ScriptCommand.h"

namespace eng {

class Engine;
struct FieldContext;
class GameObject;
class Component;

// Runs an automation script against the real game: 0 when every expect
// held, 1 when one failed, 2 on a script or scene load error.
class ScriptRunner {
  public:
    explicit ScriptRunner(Engine& engine);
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

    // Counts a failed expectation (the run exits 1) and prints it with its line.
    void fail(int line, const std::string& what);
    // The engine's commands, then the game's, in the order `help` lists them.
    std::vector<const ScriptCommand*> table() const;

    static constexpr size_t kMaxScriptBytes = size_t(4) << 20;
    // An hour of game time; longer runs are split into several waits.
    static constexpr float kMaxWaitSeconds = 3600.0f;
    // Below this a wait of one simulated second takes ten thousand frames.
    static constexpr float kMinDt = 1e-4f;

  private:
    std::vector<ScriptCommand> engineCommands();
    Status exec(const std::vector<std::string>& t, int line);
    Status expect(ScriptCall& call);
    void runFrames(int n);
    Component* componentOn(GameObject* go, const std::string& type, std::string& error) const;
    // As resolve / componentOn, but a miss throws the script error.
    GameObject* objectAt(const std::string& path) const;
    Component* componentAt(GameObject* go, const std::string& type) const;
    // References in arguments and values are script paths.
    FieldContext pathContext() const;
    std::string textOf(const std::string& path) const;

    Engine& engine_;
    std::vector<ScriptCommand> commands_;
    std::string label_;
    float dt_ = 1.0f / 60.0f;
    int failures_ = 0;
    size_t logMark_ = 0;
};

} // namespace eng
