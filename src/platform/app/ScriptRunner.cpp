/*
 * Runs a text script against the engine, one line at a time, and sums the run up in an exit code.
 * A line is split into tokens, its first token is looked up in a table of engine commands followed
 * by the game's own, and the handler then runs frames, feeds input, changes components or checks
 * state. Handlers find objects by path and read fields as json through shared helpers. A script
 * error stops the run at once, while a failed expectation is only counted and the run goes on. The
 * frame step, the failure count, the label and the log position are kept in the runner between
 * commands.
 */
#include "platform/app/ScriptRunner.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/core/Cursor.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SaveStore.h"

namespace eng {

using json = nlohmann::json;

namespace {

// Thrown by the helpers for a mistake in the script itself. `exec` catches it and returns it as a
// failed Status, which ends the run; a check that merely does not hold goes through `fail`
// instead.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why `s` is not a usable float ("is not a number", "is out of range"), or
// "" with the value in `out`. Tiny values read as the float nearest them.
std::string numberProblem(const std::string& s, float& out) {
    // strtod skips leading white space and reads nothing from an empty string, so without this
    // test " 5" would pass as 5 and "" as 0.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])))
        return "is not a number";
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use: "1.5x" leaves `end` on the x, short of
    // the string's end. The word "nan" is consumed whole, hence the separate NaN test.
    if (end != s.c_str() + s.size() || std::isnan(d))
        return "is not a number";
    // Infinity fails here too, whether written as "inf" or reached by overflow. "1e39" is a valid
    // double but lies above the largest float, about 3.4e38, and converting it would be undefined.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max())))
        return "is out of range";
    out = float(d);
    return "";
}

// Only the two words: "ture" or "yes" must not quietly read as false.
bool boolWord(const std::string& s) {
    if (s == "true")
        return true;
    if (s == "false")
        return false;
    // Stricter than a Bool field's token in `tokenToValue`, which also takes 1 and 0.
    throw ScriptError("'" + s + "' is not true or false");
}

// For callers that need no reason for the failure. `out` is left unwritten when the result is
// false.
bool parseFloat(const std::string& s, float& out) {
    return numberProblem(s, out).empty();
}

// Base 10 only, and the whole string must be used up: "12abc" gives n = 2 against a size of 5 and
// is refused. stol throws when there are no digits or the value does not fit a long; the catch
// turns both into false. `out` is written only on success.
bool parseInt(const std::string& s, int& out) {
    try {
        size_t n = 0;
        long v = std::stol(s, &n, 10);
        // The range test matters where long has 64 bits: 3000000000 gets through stol there but
        // does not fit an int.
        if (n != s.size() || v < INT32_MIN || v > INT32_MAX)
            return false;
        out = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

// An empty result means failure, since one bad part discards the whole list: "1,2,3" gives three
// floats, "1,,3" gives none because the middle part is empty. Callers must therefore test for
// emptiness or compare the size with the one they expect.
std::vector<float> parseFloats(const std::string& s) {
    std::vector<float> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, ',')) {
        float f;
        if (!parseFloat(part, f))
            return {};
        out.push_back(f);
    }
    return out;
}

// A script token as the value of a field of `kind`.
json tokenToValue(const std::string& token, FieldKind kind) {
    // The field's declared kind, not the look of the token, decides the json type: "5" becomes an
    // integer for an Int field, a float for a Float field and stays text for kinds that reach the
    // default case.
    switch (kind) {
    case FieldKind::Int: {
        int v;
        if (!parseInt(token, v))
            throw ScriptError("'" + token + "' is not an integer");
        return v;
    }
    case FieldKind::Float: {
        float v;
        if (std::string why = numberProblem(token, v); !why.empty())
            throw ScriptError("'" + token + "' " + why);
        return v;
    }
    case FieldKind::Bool:
        if (token == "true" || token == "1")
            return true;
        if (token == "false" || token == "0")
            return false;
        throw ScriptError("'" + token + "' is not true or false");
    case FieldKind::Vector:
    case FieldKind::Color: {
        auto v = parseFloats(token);
        // One part or more passes here, whatever the field needs. `set` puts the result through
        // `checkFieldValue` before it is stored.
        if (v.empty())
            throw ScriptError("'" + token + "' is not a vector x,y,z[,w]");
        return json(v);
    }
    case FieldKind::Ref:
        // A path stays a string, which is the form the resolver from `pathContext` looks up. The
        // word null, or a quoted empty token, clears the reference with a json null.
        if (token == "null" || token.empty())
            return nullptr;
        return token;
    default:
        return token;
    }
}

} // namespace

// Splits on spaces, tabs and carriage returns, so lines with Windows endings read the same. An
// empty result without `error` is a blank or comment line; with `error` set the tokens found so
// far are dropped. A quote counts only at the start of a token: "My Car" in quotes is one token,
// while a quote inside an unquoted word is an ordinary character.
std::vector<std::string> ScriptRunner::tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Three cases: "#Player" as the first thing on a line is a comment, "click #Player" keeps
        // #Player as a token, and "frames 5 # note" ends after the 5. A # in the middle of a word,
        // as in a#b, never gets here because the word is taken whole below.
        if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            // A comment, unless it is a #Tag path: those follow a command.
            if (out.empty())
                break;
            // A # at the very end of the line, or one followed by a space, cannot be a tag, so the
            // rest of the line is dropped.
            if (i + 1 >= line.size() || line[i + 1] == ' ')
                break;
        }
        if (c == '"') {
            std::string tok;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash takes the next character as it is, so a quoted token can hold a
                // quote or a backslash. There are no letter escapes: \n gives a plain n.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    tok += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                tok += line[i++];
            }
            if (!closed) {
                error = "unclosed quote";
                return {};
            }
            // Pushed even when empty, so a pair of quotes can pass an empty argument; an unquoted
            // token has at least one character.
            out.push_back(tok);
            continue;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The handlers in `commands_` capture this runner, so the table is tied to this object and must
// not be used after it is gone.
ScriptRunner::ScriptRunner(Engine& engine) : engine_(engine), commands_(engineCommands()) {}

// An unreadable file returns 2, the same code as a script error, so a caller can tell it from a
// failed expectation, which gives 1.
int ScriptRunner::runFile(const std::string& path) {
    Result<std::string> text = Files::readNamedFile(path, kMaxScriptBytes);
    if (!text) {
        std::fprintf(stderr, "cannot read the script: %s\n", text.error().c_str());
        return 2;
    }
    return runText(*text, path);
}

// Returns 0 when every command ran and no expectation failed, 1 when an expectation failed or the
// game quit with commands left over, and 2 for a script error or a script without commands. A
// script error ends the run on its line, so later expectations are not checked.
int ScriptRunner::runText(const std::string& text, const std::string& label) {
    label_ = label;
    // Lines logged before the run are left out of the first `expect log`.
    logMark_ = Log::lineCount();
    std::stringstream in(text);
    std::string line;
    int lineNo = 0;
    int commands = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string error;
        auto tokens = tokenize(line, error);
        if (!error.empty()) {
            std::fprintf(stderr, "%s:%d: script error: %s\n", label_.c_str(), lineNo, error.c_str());
            return 2;
        }
        if (tokens.empty())
            continue;
        ++commands;
        try {
            // A handler that loads a scene or destroys its own object must not
            // pull the floor from under itself: changes wait until it returns.
            World& w = engine_.world();
            // Every hold needs exactly one release. The normal path releases before the status is
            // looked at, so a failed command's changes are let through too, and the inner catch
            // releases before it rethrows to the handler that prints the error.
            w.holdChanges();
            Status done = Status::success();
            try {
                done = exec(tokens, lineNo);
            } catch (...) {
                w.releaseChanges();
                throw;
            }
            w.releaseChanges();
            if (!done) {
                std::fprintf(stderr, "%s:%d: script error: %s\n", label_.c_str(), lineNo,
                             done.error().c_str());
                return 2;
            }
        } catch (const std::exception& e) {
            // `exec` has already turned ScriptError into a Status, so what arrives here is another
            // exception, such as one json throws when a value has the wrong type.
            std::fprintf(stderr, "%s:%d: script error: %s\n", label_.c_str(), lineNo, e.what());
            return 2;
        }
        // Tested after each command, so the one during which the game quit counts as run, even if
        // its frames were cut short. If it was the last one, the loop just ends and the failure
        // count below still decides the result.
        if (Application::quitRequested()) {
            // Whatever is left never ran, so the run cannot count as passed.
            int left = 0;
            // The remaining lines are split only to be counted. Blank and comment lines give no
            // tokens and do not count, so a script may end with notes after the command that
            // quits. `lineNo` stays on the line where the game quit.
            while (std::getline(in, line)) {
                std::string ignored;
                if (!tokenize(line, ignored).empty())
                    ++left;
            }
            if (left > 0) {
                std::fprintf(stderr, "%s:%d: the game quit with %d command(s) of the script not run\n",
                             label_.c_str(), lineNo, left);
                return 1;
            }
            std::printf("%s:%d: the game quit\n", label_.c_str(), lineNo);
            break;
        }
    }
    // A mistyped path or an emptied file must not pass for a run that held.
    if (commands == 0) {
        std::fprintf(stderr, "%s: script error: the script has no commands\n", label_.c_str());
        return 2;
    }
    if (failures_ > 0) {
        std::fprintf(stderr, "%s: %d expectation(s) failed\n", label_.c_str(), failures_);
        return 1;
    }
    std::printf("%s: all expectations held\n", label_.c_str());
    return 0;
}

// Records an expectation that did not hold and returns, so one run can report several. `runText`
// turns the count into exit code 1 at the end.
void ScriptRunner::fail(int line, const std::string& what) {
    ++failures_;
    std::fprintf(stderr, "%s:%d: FAILED: %s\n", label_.c_str(), line, what.c_str());
}

// The quit request is tested before each frame, so no frame runs after one, and a count of 0 runs
// none.
void ScriptRunner::runFrames(int n) {
    for (int i = 0; i < n && !Application::quitRequested(); ++i)
        engine_.frame(dt_);
}

// Takes three forms of path: "#Tag", "@Type" with an optional ".field", and a plain object path. A
// null result comes with `error` filled in. The caller chooses what that means: `objectAt` makes
// it a script error, while `expect missing` takes it as the answer it hoped for.
GameObject* ScriptRunner::resolve(const std::string& path, std::string& error) const {
    World& w = engine_.world();
    if (path.empty()) {
        error = "empty object path";
        return nullptr;
    }
    if (path[0] == '#') {
        std::string tag = path.substr(1);
        if (GameObject* go = w.findWithTag(tag))
            return go;
        // Reached only when the world's own tag lookup finds nothing. The callback cannot end the
        // walk, so `!found` keeps the first match while the remaining transforms are still
        // visited; later roots are skipped once there is one.
        for (GameObject* r : w.roots()) {
            GameObject* found = nullptr;
            r->transform()->walk([&](Transform& t) {
                if (!found && t.gameObject()->tag() == tag)
                    found = t.gameObject();
            });
            if (found)
                return found;
        }
        error = "no object tagged '" + tag + "'";
        return nullptr;
    }
    // "@Type" gives the object that carries a component of that type. "@Type.field" goes one step
    // further and gives the object that the field refers to. Only the first dot splits, so what
    // follows may itself be a "record.field" for `readField`.
    if (path[0] == '@') {
        std::string rest = path.substr(1);
        size_t dot = rest.find('.');
        std::string type = rest.substr(0, dot);
        Component* c = w.findComponentByTypeName(type, false);
        if (!c)
            c = w.findComponentByTypeName(type, true);
        if (!c) {
            error = "no component '" + type + "' in the scene";
            return nullptr;
        }
        if (dot == std::string::npos)
            return c->gameObject();
        json v;
        if (!readField(*c, rest.substr(dot + 1), v, error))
            return nullptr;
        // A reference arrives either as an object with a "ref" member or as plain path text. Other
        // kinds of value become an empty target and are reported as referring to nothing, as is a
        // null reference, which `readField` writes as an empty path.
        std::string target = v.is_object() && v.contains("ref") ? v["ref"].get<std::string>()
                             : v.is_string()                    ? v.get<std::string>()
                                                                : "";
        if (target.empty()) {
            error = path + " refers to nothing";
            return nullptr;
        }
        // The stored text is taken as a plain path; a leading # or @ in it gets no special
        // treatment on this second lookup.
        GameObject* go = w.findPath(target);
        if (!go)
            error = path + " refers to a missing object '" + target + "'";
        return go;
    }
    GameObject* go = w.findPath(path);
    if (!go)
        error = "no object at path '" + path + "'";
    return go;
}

// The registry is asked first so that a misspelt type name gets its own message, apart from a real
// type that this object lacks. `go` must not be null.
Component* ScriptRunner::componentOn(GameObject* go, const std::string& type, std::string& error) const {
    if (!Registry::instance().find(type)) {
        error = "unknown component type '" + type + "'";
        return nullptr;
    }
    Component* c = go->getComponent(type);
    if (!c)
        error = "object '" + go->path() + "' has no component '" + type + "'";
    return c;
}

// Reads a field as json, with an optional member and index. The bracket is cut off first and the
// index is applied before the member, so "items.name[2]" means the `name` of entry 2 of `items`.
// The bracket has to come last: "items[2].name" is refused as a bad index.
bool ScriptRunner::readField(Component& c, const std::string& field, json& out, std::string& error) {
    std::string name = field;
    int index = -1;
    if (size_t br = field.find('['); br != std::string::npos) {
        name = field.substr(0, br);
        // For "slots[3]" the bracket is at 5 and the size is 8, so the text taken is 8 - 5 - 2 = 1
        // character from position 6, the "3". The test for the closing bracket must stay first:
        // with "slots[" the subtraction would wrap below zero.
        if (field.back() != ']' || !parseInt(field.substr(br + 1, field.size() - br - 2), index) ||
            index < 0) {
            error = "bad index in '" + field + "'";
            return false;
        }
    }
    // "record.field" reads inside a record value.
    std::string sub;
    if (size_t dot = name.find('.'); dot != std::string::npos) {
        sub = name.substr(dot + 1);
        name = name.substr(0, dot);
    }
    const FieldInfo* f = c.typeInfo() ? c.typeInfo()->field(name) : nullptr;
    if (!f) {
        error = "component '" + c.typeName() + "' has no field '" + name + "'";
        return false;
    }
    FieldContext ctx;
    // References to objects are written as paths, which `show` prints, `compare` checks as text
    // and `resolve` can follow. A null object gives an empty path.
    ctx.writeObject = [](const GameObject* go) { return json(go ? go->path() : ""); };
    out = f->get(&c, ctx);
    if (index >= 0) {
        if (!out.is_array() || size_t(index) >= out.size()) {
            error = "field '" + name + "' has no entry " + std::to_string(index);
            return false;
        }
        // The json assignment takes its argument by value, so the entry is copied out before the
        // array that holds it is replaced. The member step below relies on the same.
        out = out[size_t(index)];
    }
    if (!sub.empty()) {
        if (!out.is_object() || !out.contains(sub)) {
            error = "field '" + name + "' has no member '" + sub + "'";
            return false;
        }
        out = out[sub];
    }
    return true;
}

// The text form used in printed output, in failure messages and for comparing values that are
// neither booleans nor numbers. Arrays are joined with commas, as in 1,2,3, the same form
// `parseFloats` reads, and a reference shows as its path alone. Integers, booleans and other
// objects come out as json.
std::string ScriptRunner::show(const json& v) {
    if (v.is_null())
        return "null";
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_float())
        return formatFloat(v.get<float>());
    if (v.is_object() && v.contains("ref"))
        return show(v["ref"]);
    if (v.is_array()) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? "," : "") + show(v[i]);
        return s;
    }
    return v.dump();
}

// The type of `actual` decides how `expected` is read. Returns false with `error` for a comparison
// that does not hold, and throws ScriptError for one that makes no sense, such as a word against a
// number, so the two end up as a counted failure and a stopped run.
bool ScriptRunner::compare(const json& actual, const std::string& op, const std::string& expected,
                           std::string& error) {
    // Checked before any branch, because the chains below let their last case stand for ">="
    // without testing for it.
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    bool known = false;
    for (const char* o : ops)
        known |= op == o;
    if (!known)
        throw ScriptError("unknown comparison '" + op + "'");
    // Numbers within 0.0001 count as equal, and the ordered operators respect that. With 1.00005
    // against 1, "==" and ">=" hold while ">" and "!=" do not.
    auto cmp = [&](double a, double b) {
        bool eq = std::fabs(a - b) <= 1e-4;
        if (op == "==")
            return eq;
        if (op == "!=")
            return !eq;
        if (op == "<")
            return a < b && !eq;
        if (op == "<=")
            return a < b || eq;
        if (op == ">")
            return a > b && !eq;
        return a > b || eq;
    };
    bool ok;
    if (actual.is_boolean()) {
        if (expected != "true" && expected != "false")
            throw ScriptError("'" + expected + "' is not true or false");
        bool eq = actual.get<bool>() == (expected == "true");
        ok = op == "==" ? eq : op == "!=" ? !eq : throw ScriptError("booleans compare with == or != only");
    } else if (actual.is_number()) {
        // In double: an int near its range's end does not survive a float.
        char* end = nullptr;
        // As a float, 2147483647 would turn into 2147483648. `numberProblem` is not used here for
        // that reason, so the checks for empty text, trailing characters and NaN are repeated.
        double e = std::strtod(expected.c_str(), &end);
        if (expected.empty() || end != expected.c_str() + expected.size() || std::isnan(e))
            throw ScriptError("'" + expected + "' is not a number");
        ok = cmp(actual.get<double>(), e);
    } else if (actual.is_array() && !actual.empty() && actual[0].is_number()) {
        auto e = parseFloats(expected);
        // Also catches a list that could not be read, since `parseFloats` then returns no parts
        // and `actual` has at least one.
        if (e.size() != actual.size())
            throw ScriptError("'" + expected + "' has the wrong number of parts");
        bool eq = true;
        for (size_t i = 0; i < e.size(); ++i)
            eq &= std::fabs(actual[i].get<double>() - e[i]) <= 1e-4;
        ok = op == "==" ? eq : op == "!=" ? !eq : throw ScriptError("vectors compare with == or != only");
    } else {
        // Strings, null, references, records and empty arrays are compared as text. Order is then
        // character by character, so "10" comes before "9".
        std::string a = show(actual);
        if (op == "==")
            ok = a == expected;
        else if (op == "!=")
            ok = a != expected;
        else if (op == "<")
            ok = a < expected;
        else if (op == "<=")
            ok = a <= expected;
        else if (op == ">")
            ok = a > expected;
        else
            ok = a >= expected;
    }
    if (!ok)
        error = "expected " + op + " " + expected + ", got " + show(actual);
    return ok;
}

// Lets `set` and `call` name objects in the same forms as the commands do, including #Tag and
// @Type.field. A path that leads nowhere gives null and its message is dropped. The context holds
// a pointer to this runner and must not outlive it.
FieldContext ScriptRunner::pathContext() const {
    FieldContext ctx;
    ctx.resolveObject = [this](const json& j) -> GameObject* {
        std::string e;
        return j.is_string() ? resolve(j.get<std::string>(), e) : nullptr;
    };
    return ctx;
}

std::string ScriptRunner::textOf(const std::string& path) const {
    std::string e;
    GameObject* go = resolve(path, e);
    if (!go)
        throw ScriptError(e);
    // Every element that carries text: a UI label, a 3D label, an input field.
    Component* c = nullptr;
    // The order is a priority: an object with both a Text and an InputField answers with its Text.
    for (const char* type : {"Text", "TextMesh", "InputField"})
        if (!c)
            c = go->getComponent(type);
    if (!c)
        throw ScriptError("object '" + path + "' has no text");
    json v;
    if (!readField(*c, "text", v, e))
        throw ScriptError(e);
    return show(v);
}

// The throwing form of `resolve`, for handlers that cannot go on without the object; the result is
// never null. `expect active` and `expect exists` call `resolve` directly, because there a missing
// object is a result and not a mistake in the script.
GameObject* ScriptRunner::objectAt(const std::string& path) const {
    std::string e;
    GameObject* go = resolve(path, e);
    if (!go)
        throw ScriptError(e);
    return go;
}

Component* ScriptRunner::componentAt(GameObject* go, const std::string& type) const {
    std::string e;
    Component* c = componentOn(go, type, e);
    if (!c)
        throw ScriptError(e);
    return c;
}

// Builds the engine's part of the command table. The handlers run long after this function has
// returned, so they must capture the helpers and `ok` by value; only `add`, which is used up here,
// may hold a reference to the local table.
std::vector<ScriptCommand> ScriptRunner::engineCommands() {
    // The helpers throw ScriptError; the table's caller turns that into the
    // command's failure, so each handler reads as the steps it takes.
    auto num = [](const std::string& s) {
        float f;
        if (std::string why = numberProblem(s, f); !why.empty())
            throw ScriptError("'" + s + "' " + why);
        return f;
    };
    auto integer = [](const std::string& s) {
        int v;
        if (!parseInt(s, v))
            throw ScriptError("'" + s + "' is not an integer");
        return v;
    };
    // For commands with several forms of different length. The table's range for `print` is 1 to 4
    // arguments, so "print stats extra" passes `exec` and has to be refused here.
    auto exactly = [](const ScriptCall& c, size_t n, const char* usage) {
        if (c.args.size() != n)
            throw ScriptError(std::string("usage: ") + usage);
    };
    using C = ScriptCall;
    const Status ok = Status::success();
    std::vector<ScriptCommand> t;
    auto add = [&t](const char* name, const char* usage, int minArgs, int maxArgs,
                    std::function<Status(ScriptCall&)> fn) {
        t.push_back({name, usage, minArgs, maxArgs, std::move(fn)});
    };

    add("load", "load SCENE", 1, 1, [this](C& c) {
        World& w = engine_.world();
        if (!w.loadSceneNow(c.args[0]))
            return Status::failure("scene load failed: " + w.lastLoadError());
        w.runStartsNow();
        return Status::success();
    });
    add("frames", "frames N", 1, 1, [this, integer, ok](C& c) {
        int n = integer(c.args[0]);
        // `runFrames` would take a negative count as no frames at all, and the mistake would go
        // unnoticed.
        if (n < 0)
            return Status::failure("frames takes a count of 0 or more, not " + c.args[0]);
        runFrames(n);
        return ok;
    });
    add("wait", "wait SECONDS", 1, 1, [this, num, ok](C& c) {
        float seconds = num(c.args[0]);
        if (seconds < 0 || seconds > kMaxWaitSeconds)
            return Status::failure("wait takes 0 to " + formatFloat(kMaxWaitSeconds) + " seconds, not " +
                                   c.args[0]);
        World& w = engine_.world();
        // Game time, so a slowed game waits longer; a stopped one cannot hang the run.
        const float until = w.time() + seconds;
        // The limit is a hundred times the frames needed at full speed, plus 100. With a dt of
        // 0.5, "wait 2" needs 4 frames and may take 4 * 100 + 100 = 500 before it fails.
        const double budget = std::ceil(double(seconds) / double(dt_)) * 100.0 + 100.0;
        double frames = 0;
        while (w.time() < until - 1e-6f && !Application::quitRequested()) {
            if (frames++ >= budget)
                return Status::failure("wait " + c.args[0] + ": game time stopped at " +
                                       formatFloat(w.time()) + " (time scale " + formatFloat(w.timeScale()) +
                                       ")");
            engine_.frame(dt_);
        }
        return ok;
    });
    add("dt", "dt SECONDS", 1, 1, [this, num, ok](C& c) {
        float v = num(c.args[0]);
        // Besides catching typing mistakes, the lower bound keeps `dt_` above zero, which `wait`
        // divides by. The new step holds for all later frames until the next `dt`.
        if (!(v >= kMinDt && v <= 1.0f))
            return Status::failure("dt takes 0.0001 to 1 seconds, not " + c.args[0]);
        dt_ = v;
        return ok;
    });
    add("seed", "seed N", 1, 1, [integer, ok](C& c) {
        // Read as a signed int and then wrapped, so "seed -1" gives 4294967295, and seeds above
        // 2147483647 can be written only as negative numbers.
        Random::seed(uint32_t(integer(c.args[0])));
        return ok;
    });
    add("key", "key down|up|tap CODE", 2, 2, [this, integer, ok](C& c) {
        Input& in = engine_.world().input();
        int code = integer(c.args[1]);
        if (c.args[0] == "down")
            in.setKey(code, true);
        else if (c.args[0] == "up")
            in.setKey(code, false);
        else if (c.args[0] == "tap") {
            // The key is down for one frame and released after it, so the game can first notice
            // the release in the next frame the script runs. "key down" by contrast holds until a
            // matching "key up".
            in.setKey(code, true);
            runFrames(1);
            in.setKey(code, false);
        } else
            return Status::failure("usage: key down|up|tap CODE");
        return ok;
    });
    add("axis", "axis NAME VALUE", 2, 2, [this, num, ok](C& c) {
        engine_.world().input().setAxis(c.args[0], num(c.args[1]));
        return ok;
    });
    add("touch", "touch down|move|up ID X Y", 4, 4, [this, num, integer, ok](C& c) {
        Input& in = engine_.world().input();
        int id = integer(c.args[1]);
        Vec2 p{num(c.args[2]), num(c.args[3])};
        if (c.args[0] == "down")
            in.touchDown(id, p);
        else if (c.args[0] == "move")
            in.touchMove(id, p);
        else if (c.args[0] == "up")
            in.touchUp(id, p);
        else
            return Status::failure("usage: touch down|move|up ID X Y");
        return ok;
    });
    add("pointer", "pointer X Y", 2, 2, [this, num, ok](C& c) {
        engine_.world().input().setPointer({num(c.args[0]), num(c.args[1])});
        return ok;
    });
    add("mouse", "mouse down|up BUTTON", 2, 2, [this, integer, ok](C& c) {
        if (c.args[0] != "down" && c.args[0] != "up")
            return Status::failure("usage: mouse down|up BUTTON");
        int b = integer(c.args[1]);
        if (b < 0 || b > 2)
            return Status::failure("mouse button is 0, 1 or 2");
        engine_.world().input().setMouseButton(b, c.args[0] == "down");
        return ok;
    });
    add("click", "click PATH", 1, 1, [this, ok](C& c) {
        GameObject* go = objectAt(c.args[0]);
        // Without a click function the script cannot work in this mode and stops. A click that
        // nothing received is treated like a failed expectation: it is counted and the script goes
        // on.
        if (!engine_.click)
            return Status::failure("click is not available in this mode");
        std::string why;
        if (!engine_.click(*go, why))
            fail(c.line, "click " + c.args[0] + ": " + why);
        return ok;
    });
    add("call", "call PATH TYPE OPERATION [ARG]", 3, 4, [this, ok](C& c) {
        Component* target = componentAt(objectAt(c.args[0]), c.args[1]);
        const OpInfo* op = target->typeInfo()->op(c.args[2]);
        if (!op)
            return Status::failure("component '" + c.args[1] + "' has no operation '" + c.args[2] + "'");
        json arg;
        // Whether an argument is needed depends on the operation, which the table's range of 3 to
        // 4 cannot express, so a missing one and a surplus one are both refused here. Without an
        // argument the operation gets a json null.
        if (op->hasArg) {
            if (c.args.size() < 4)
                return Status::failure("operation '" + c.args[2] + "' takes an argument");
            arg = tokenToValue(c.args[3], op->argKind);
        } else if (c.args.size() > 3) {
            return Status::failure("operation '" + c.args[2] + "' takes no argument");
        }
        FieldContext ctx = pathContext();
        json result = op->call(*target, arg, ctx);
        if (!result.is_null())
            std::printf("%s:%d: %s.%s -> %s\n", label_.c_str(), c.line, c.args[1].c_str(), c.args[2].c_str(),
                        show(result).c_str());
        return ok;
    });
    add("set", "set PATH TYPE FIELD VALUE", 4, 4, [this, ok](C& c) {
        Component* target = componentAt(objectAt(c.args[0]), c.args[1]);
        const FieldInfo* f = target->typeInfo()->field(c.args[2]);
        if (!f)
            return Status::failure("component '" + c.args[1] + "' has no field '" + c.args[2] + "'");
        FieldContext ctx = pathContext();
        try {
            json value = tokenToValue(c.args[3], f->kind);
            // The value is checked before the setter runs, so a refused one leaves the field as it
            // was. The check takes the converted value, so the token has to go through
            // `tokenToValue` first.
            if (std::string bad = checkFieldValue(*f, value, target->typeInfo(), target); !bad.empty())
                return Status::failure(c.args[0] + ": component '" + c.args[1] + "': field '" + c.args[2] +
                                       "': " + bad);
            // A FieldError from the setter is caught below to put the field's name in front of its
            // message. A ScriptError from the conversion passes by and is handled in `exec`.
            f->set(target, value, ctx);
        } catch (const FieldError& e) {
            return Status::failure(c.args[2] + ": " + e.what());
        }
        return ok;
    });
    add("activate", "activate PATH true|false", 2, 2, [this, ok](C& c) {
        bool on = boolWord(c.args[1]);
        objectAt(c.args[0])->setActive(on);
        return ok;
    });
    add("teleport", "teleport PATH TARGET [reversed]", 2, 3, [this, ok](C& c) {
        if (c.args.size() > 2 && c.args[2] != "reversed")
            return Status::failure("usage: teleport PATH TARGET [reversed]");
        GameObject* go = objectAt(c.args[0]);
        GameObject* target = objectAt(c.args[1]);
        Quat rot = target->transform()->rotation();
        // Multiplied on the right, so the half turn is about the target's own y axis, not the
        // world's.
        if (c.args.size() > 2)
            rot = rot * Quat::euler(0, 180, 0);
        go->transform()->setPositionAndRotation(target->transform()->position(), rot);
        // Called once the transform is set, so listeners see the new position and rotation.
        for (auto& fn : engine_.onTeleport)
            fn(*go);
        return ok;
    });
    add("store", "store set int|float|string KEY VALUE | store clear", 1, 4, [this, num, integer, ok](C& c) {
        SaveStore& s = engine_.store();
        if (c.args[0] == "clear") {
            // The table admits 1 to 4 arguments to cover both forms, which leaves the exact counts
            // to the handler: 1 for `clear` and 4 for `set`.
            if (c.args.size() != 1)
                return Status::failure("usage: store clear");
            s.deleteAll();
            return ok;
        }
        if (c.args.size() != 4)
            return Status::failure("usage: store set int|float|string KEY VALUE");
        if (c.args[0] != "set")
            return Status::failure("usage: store set|clear");
        if (c.args[1] == "int")
            s.setInt(c.args[2], integer(c.args[3]));
        else if (c.args[1] == "float")
            s.setFloat(c.args[2], num(c.args[3]));
        else if (c.args[1] == "string")
            s.setString(c.args[2], c.args[3]);
        else
            return Status::failure("usage: store set int|float|string KEY VALUE");
        return ok;
    });
    add("print", "print store TYPE KEY | print field PATH TYPE FIELD | print text PATH | print stats", 1, 4,
        [this, exactly, ok](C& c) {
            std::string out;
            if (c.args[0] == "stats") {
                exactly(c, 1, "print stats");
                // Headless frames are not drawn: every figure reads 0.
                RenderSystem* rs = RenderSystem::of(engine_.world());
                // With no render system in the world, a default set of figures is printed instead
                // of failing.
                out = statsText(rs ? rs->renderer().stats() : RenderStats{});
            } else if (c.args[0] == "store") {
                exactly(c, 3, "print store int|float|string KEY");
                SaveStore& s = engine_.store();
                if (c.args[1] == "int")
                    out = std::to_string(s.getInt(c.args[2]));
                else if (c.args[1] == "float")
                    out = formatFloat(s.getFloat(c.args[2]));
                else if (c.args[1] == "string")
                    out = s.getString(c.args[2]);
                else
                    return Status::failure("usage: print store int|float|string KEY");
            } else if (c.args[0] == "field") {
                exactly(c, 4, "print field PATH TYPE FIELD");
                json v;
                std::string e;
                if (!readField(*componentAt(objectAt(c.args[1]), c.args[2]), c.args[3], v, e))
                    return Status::failure(e);
                out = show(v);
            } else if (c.args[0] == "text") {
                exactly(c, 2, "print text PATH");
                out = textOf(c.args[1]);
            } else {
                return Status::failure("usage: print store|field|text|stats ...");
            }
            std::printf("%s:%d: %s\n", label_.c_str(), c.line, out.c_str());
            return ok;
        });
    add("screenshot", "screenshot FILE", 1, 1, [this, ok](C& c) {
        // Unlike `click`, a missing screenshot function is not an error: the command prints a note
        // and succeeds, so the same script can run with and without a renderer.
        if (!engine_.screenshot) {
            std::printf("%s:%d: screenshot skipped (no renderer in this mode)\n", label_.c_str(), c.line);
            return ok;
        }
        std::string e;
        if (!engine_.screenshot(c.args[0], e))
            return Status::failure("screenshot failed: " + e);
        return ok;
    });
    add("expect",
        "expect store int|float|string KEY OP VALUE | expect field PATH TYPE FIELD OP VALUE"
        " | expect active PATH true|false | expect text PATH ==|contains TEXT | expect exists|missing PATH"
        " | expect scene NAME | expect cursor NAME|none | expect log TEXT | expect playing PATH true|false",
        1, 6, [this](C& c) { return expect(c); });
    add("help", "help", 0, 0, [this, ok](C& c) {
        std::printf("%s:%d: commands\n", label_.c_str(), c.line);
        for (const ScriptCommand* cmd : table())
            std::printf("  %s\n", cmd->usage.c_str());
        return ok;
    });
    return t;
}

// Checks one expectation. A mismatch goes to `fail` and the function still returns success, so the
// script continues; a badly formed line, or an object or component that a check cannot do without,
// throws ScriptError and stops it.
Status ScriptRunner::expect(ScriptCall& c) {
    // `t` keeps the token numbering of the whole line: t[1] is the kind.
    std::vector<std::string> t{"expect"};
    // In "expect store int coins == 5" the type is t[2], the key t[3], the operator t[4] and the
    // value t[5], six words in all, which is the count `need` is given.
    t.insert(t.end(), c.args.begin(), c.args.end());
    // Every expectation has a fixed number of words; one more is a mistake too.
    auto need = [&](size_t n, const char* usage) {
        // Each branch has to call this before it reads past t[1], the only argument the table
        // guarantees.
        if (t.size() != n)
            throw ScriptError(std::string("usage: ") + usage);
    };
    const int line = c.line;
    World& w = engine_.world();
    const std::string& what = t[1];
    std::string why;
    if (what == "store") {
        need(6, "expect store int|float|string KEY OP VALUE");
        SaveStore& s = engine_.store();
        json actual;
        // The json type set here picks the rules in `compare`: int and float go by number with its
        // tolerance, string goes by text.
        if (t[2] == "int")
            actual = s.getInt(t[3]);
        else if (t[2] == "float")
            actual = s.getFloat(t[3]);
        else if (t[2] == "string")
            actual = s.getString(t[3]);
        else
            throw ScriptError("expect store int|float|string KEY OP VALUE");
        if (!compare(actual, t[4], t[5], why))
            fail(line, "store " + t[3] + ": " + why);
    } else if (what == "field") {
        need(7, "expect field PATH TYPE FIELD OP VALUE");
        json v;
        std::string e;
        if (!readField(*componentAt(objectAt(t[2]), t[3]), t[4], v, e))
            throw ScriptError(e);
        if (!compare(v, t[5], t[6], why))
            fail(line, t[2] + " " + t[3] + "." + t[4] + ": " + why);
    } else if (what == "active") {
        need(4, "expect active PATH true|false");
        const bool wanted = boolWord(t[3]);
        std::string e;
        GameObject* go = resolve(t[2], e);
        bool actual = go && go->activeInHierarchy();
        // A missing object fails the expectation even when `false` was wanted: inactive and absent
        // are kept apart, and `expect missing` is there for the second.
        if (!go)
            fail(line, e);
        else if (actual != wanted)
            fail(line, t[2] + ": expected active " + t[3] + ", got " + (actual ? "true" : "false"));
    } else if (what == "text") {
        need(5, "expect text PATH ==|contains TEXT");
        if (t[3] != "contains" && t[3] != "==")
            throw ScriptError("expect text PATH ==|contains TEXT");
        std::string actual = textOf(t[2]);
        bool ok = t[3] == "contains" ? actual.find(t[4]) != std::string::npos : actual == t[4];
        if (!ok)
            fail(line, t[2] + ": expected text " + t[3] + " \"" + t[4] + "\", got \"" + actual + "\"");
    } else if (what == "exists" || what == "missing") {
        need(3, "expect exists|missing PATH");
        std::string e;
        // Any reason for not finding the object counts as missing, including an "@Type" with no
        // such component in the scene; the message in `e` is not shown.
        bool found = resolve(t[2], e) != nullptr;
        if (found != (what == "exists"))
            fail(line, t[2] + (found ? " exists" : " is missing"));
    } else if (what == "scene") {
        need(3, "expect scene NAME");
        if (w.activeSceneName() != t[2])
            fail(line, "expected scene " + t[2] + ", got " + w.activeSceneName());
    } else if (what == "cursor") {
        // The pointer picture's asset name; "none" is the system arrow.
        need(3, "expect cursor NAME|none");
        const std::string& now = Cursor::current();
        if (now != (t[2] == "none" ? std::string() : t[2]))
            fail(line, "expected cursor " + t[2] + ", got " + (now.empty() ? std::string("none") : now));
    } else if (what == "log") {
        need(3, "expect log TEXT");
        // Each check looks only at lines logged since the previous `expect log`, or since the run
        // began, and moves the mark on whether or not it finds the text. Two checks in a row
        // therefore do not see the same lines: the second starts where the first left off.
        auto lines = Log::linesSince(logMark_);
        logMark_ = Log::lineCount();
        bool found = false;
        for (auto& l : lines)
            found |= l.find(t[2]) != std::string::npos;
        if (!found)
            fail(line, "no log line contains \"" + t[2] + "\"");
    } else if (what == "playing") {
        need(4, "expect playing PATH true|false");
        Component* src = componentAt(objectAt(t[2]), "AudioSource");
        json v;
        std::string e;
        if (!readField(*src, "isPlaying", v, e))
            throw ScriptError(e);
        // For a boolean field `compare` accepts only the words true and false, so a misspelt one
        // stops the script instead of counting as a failure.
        if (!compare(v, "==", t[3], why))
            fail(line, t[2] + " playing: " + why);
    } else {
        throw ScriptError("unknown expectation '" + what + "'");
    }
    return Status::success();
}

// Engine commands come first, then the game's that are not shadowed, which is also the order
// `help` prints. The pointers lead into `commands_` and the engine's own list and hold only until
// one of those changes, so the result should be used at once and not stored.
std::vector<const ScriptCommand*> ScriptRunner::table() const {
    std::vector<const ScriptCommand*> out;
    for (const ScriptCommand& c : commands_)
        out.push_back(&c);
    // The game's commands follow; one that reuses an engine name is shadowed.
    for (const ScriptCommand& c : engine_.scriptCommands()) {
        bool shadowed = false;
        for (const ScriptCommand& e : commands_)
            shadowed |= e.name == c.name;
        if (!shadowed)
            out.push_back(&c);
    }
    return out;
}

// Finds and runs the command for one line. `t` must hold at least the name; `runText` skips lines
// without tokens. The argument count is checked before the handler runs, so handlers may index up
// to their minimum without testing.
Status ScriptRunner::exec(const std::vector<std::string>& t, int line) {
    const ScriptCommand* cmd = nullptr;
    for (const ScriptCommand* c : table())
        if (c->name == t[0]) {
            cmd = c;
            break;
        }
    if (!cmd)
        return Status::failure("unknown command '" + t[0] + "'");
    std::vector<std::string> args(t.begin() + 1, t.end());
    if (!cmd->acceptsCount(args.size()))
        return Status::failure("usage: " + cmd->usage);
    // The call refers to `args` and to this runner without owning them, so a handler must not keep
    // it after it returns.
    ScriptCall call{engine_, *this, line, args};
    try {
        return cmd->handler(call);
    } catch (const ScriptError& e) {
        // Other kinds of exception pass through to `runText`, which releases the held changes and
        // ends the run with the same code.
        return Status::failure(e.what());
    }
}

} // namespace eng
