#pragma once
// One row of the automation runner's command table. The engine fills the
// table with its own commands; game folders add theirs through
// Engine::addScriptCommand, and `help` prints the whole table.
#include <functional>
#include <string>
#include <vector>

#include "platform/result/Result.h"

namespace eng {

class Engine;
class ScriptRunner;

struct ScriptCall {
    Engine& engine;
    ScriptRunner& runner;
    int line;
    const std::vector<std::string>& args; // the tokens after the command's name
};

struct ScriptCommand {
    static constexpr int kAnyCount = -1;
    std::string name;
    std::string usage; // starts with the name: "frames N"
    int minArgs = 0;
    int maxArgs = 0; // kAnyCount: no upper bound
    std::function<Status(ScriptCall&)> handler;

    bool acceptsCount(size_t n) const {
        return int(n) >= minArgs && (maxArgs == kAnyCount || int(n) <= maxArgs);
    }
};

} // namespace eng
