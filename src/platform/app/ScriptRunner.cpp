#include "platform/app/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

namespace eng {

using json = nlohmann::json;

namespace {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool parseFloat(const std::string& s, float& out) {
    try {
        size_t n = 0;
        out = std::stof(s, &n);
        return n == s.size();
    } catch (...) {
        return false;
    }
}

bool parseInt(const std::string& s, int& out) {
    try {
        size_t n = 0;
        long v = std::stol(s, &n, 10);
        if (n != s.size() || v < INT32_MIN || v > INT32_MAX)
            return false;
        out = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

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
    switch (kind) {
    case FieldKind::Int: {
        int v;
        if (!parseInt(token, v))
            throw ScriptError("'" + token + "' is not an integer");
        return v;
    }
    case FieldKind::Float: {
        float v;
        if (!parseFloat(token, v))
            throw ScriptError("'" + token + "' is not a number");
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
        if (v.empty())
            throw ScriptError("'" + token + "' is not a vector x,y,z[,w]");
        return json(v);
    }
    case FieldKind::Ref:
        if (token == "null" || token.empty())
            return nullptr;
        return token;
    default:
        return token;
    }
}

} // namespace

std::vector<std::string> ScriptRunner::tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            // A comment, unless it is a #Tag path: those follow a command.
            if (out.empty())
                break;
            if (i + 1 >= line.size() || line[i + 1] == ' ')
                break;
        }
        if (c == '"') {
            std::string tok;
            ++i;
            bool closed = false;
            while (i < line.size()) {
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

int ScriptRunner::runFile(const std::string& path) {
    auto text = Files::readFile(path, 4u << 20);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
        return 2;
    }
    return runText(*text, path);
}

int ScriptRunner::runText(const std::string& text, const std::string& label) {
    label_ = label;
    logMark_ = Log::lineCount();
    std::stringstream in(text);
    std::string line;
    int lineNo = 0;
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
        try {
            // A handler that loads a scene or destroys its own object must not
            // pull the floor from under itself: changes wait until it returns.
            World& w = engine_.world();
            w.holdChanges();
            bool ok;
            try {
                ok = exec(tokens, lineNo, error);
            } catch (...) {
                w.releaseChanges();
                throw;
            }
            w.releaseChanges();
            if (!ok) {
                std::fprintf(stderr, "%s:%d: script error: %s\n", label_.c_str(), lineNo, error.c_str());
                return 2;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s:%d: script error: %s\n", label_.c_str(), lineNo, e.what());
            return 2;
        }
        if (Application::quitRequested()) {
            std::printf("%s:%d: the game quit\n", label_.c_str(), lineNo);
            break;
        }
    }
    if (failures_ > 0) {
        std::fprintf(stderr, "%s: %d expectation(s) failed\n", label_.c_str(), failures_);
        return 1;
    }
    std::printf("%s: all expectations held\n", label_.c_str());
    return 0;
}

void ScriptRunner::fail(int line, const std::string& what) {
    ++failures_;
    std::fprintf(stderr, "%s:%d: FAILED: %s\n", label_.c_str(), line, what.c_str());
}

void ScriptRunner::runFrames(int n) {
    for (int i = 0; i < n && !Application::quitRequested(); ++i)
        engine_.frame(dt_);
}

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
        std::string target = v.is_object() && v.contains("ref") ? v["ref"].get<std::string>()
                             : v.is_string()                    ? v.get<std::string>()
                                                                : "";
        if (target.empty()) {
            error = path + " refers to nothing";
            return nullptr;
        }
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

bool ScriptRunner::readField(Component& c, const std::string& field, json& out, std::string& error) {
    std::string name = field;
    int index = -1;
    if (size_t br = field.find('['); br != std::string::npos) {
        name = field.substr(0, br);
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
    ctx.writeObject = [](const GameObject* go) { return json(go ? go->path() : ""); };
    out = f->get(&c, ctx);
    if (index >= 0) {
        if (!out.is_array() || size_t(index) >= out.size()) {
            error = "field '" + name + "' has no entry " + std::to_string(index);
            return false;
        }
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

bool ScriptRunner::compare(const json& actual, const std::string& op, const std::string& expected,
                           std::string& error) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    bool known = false;
    for (const char* o : ops)
        known |= op == o;
    if (!known)
        throw ScriptError("unknown comparison '" + op + "'");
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
        float e;
        if (!parseFloat(expected, e))
            throw ScriptError("'" + expected + "' is not a number");
        ok = cmp(actual.get<double>(), e);
    } else if (actual.is_array() && !actual.empty() && actual[0].is_number()) {
        auto e = parseFloats(expected);
        if (e.size() != actual.size())
            throw ScriptError("'" + expected + "' has the wrong number of parts");
        bool eq = true;
        for (size_t i = 0; i < e.size(); ++i)
            eq &= std::fabs(actual[i].get<double>() - e[i]) <= 1e-4;
        ok = op == "==" ? eq : op == "!=" ? !eq : throw ScriptError("vectors compare with == or != only");
    } else {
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
    Component* c = go->getComponent("Text");
    if (!c)
        c = go->getComponent("TextMesh");
    if (!c)
        throw ScriptError("object '" + path + "' has no text");
    json v;
    if (!readField(*c, "text", v, e))
        throw ScriptError(e);
    return show(v);
}

bool ScriptRunner::exec(const std::vector<std::string>& t, int line, std::string& error) {
    const std::string& cmd = t[0];
    World& w = engine_.world();
    auto need = [&](size_t n, const char* usage) {
        if (t.size() < n)
            throw ScriptError(std::string("usage: ") + usage);
    };
    auto num = [&](const std::string& s) {
        float f;
        if (!parseFloat(s, f))
            throw ScriptError("'" + s + "' is not a number");
        return f;
    };
    auto integer = [&](const std::string& s) {
        int v;
        if (!parseInt(s, v))
            throw ScriptError("'" + s + "' is not an integer");
        return v;
    };
    auto object = [&](const std::string& path) {
        std::string e;
        GameObject* go = resolve(path, e);
        if (!go)
            throw ScriptError(e);
        return go;
    };
    auto comp = [&](GameObject* go, const std::string& type) {
        std::string e;
        Component* c = componentOn(go, type, e);
        if (!c)
            throw ScriptError(e);
        return c;
    };

    if (cmd == "load") {
        need(2, "load SCENE");
        if (!w.loadSceneNow(t[1])) {
            error = "scene load failed: " + w.lastLoadError();
            return false;
        }
        w.runStartsNow();
        return true;
    }
    if (cmd == "frames") {
        need(2, "frames N");
        runFrames(integer(t[1]));
        return true;
    }
    if (cmd == "wait") {
        need(2, "wait SECONDS");
        float until = w.time() + num(t[1]);
        int guard = 0;
        while (w.time() < until - 1e-6f && guard++ < 10000000 && !Application::quitRequested())
            engine_.frame(dt_);
        return true;
    }
    if (cmd == "dt") {
        need(2, "dt SECONDS");
        dt_ = num(t[1]);
        if (dt_ <= 0 || dt_ > 1)
            throw ScriptError("dt must be in (0, 1]");
        return true;
    }
    if (cmd == "seed") {
        need(2, "seed N");
        Random::seed(uint32_t(integer(t[1])));
        return true;
    }
    if (cmd == "key") {
        need(3, "key down|up|tap CODE");
        int code = integer(t[2]);
        if (t[1] == "down")
            w.input().setKey(code, true);
        else if (t[1] == "up")
            w.input().setKey(code, false);
        else if (t[1] == "tap") {
            w.input().setKey(code, true);
            runFrames(1);
            w.input().setKey(code, false);
        } else
            throw ScriptError("key down|up|tap CODE");
        return true;
    }
    if (cmd == "axis") {
        need(3, "axis NAME VALUE");
        w.input().setAxis(t[1], num(t[2]));
        return true;
    }
    if (cmd == "touch") {
        need(5, "touch down|move|up ID X Y");
        int id = integer(t[2]);
        Vec2 p{num(t[3]), num(t[4])};
        if (t[1] == "down")
            w.input().touchDown(id, p);
        else if (t[1] == "move")
            w.input().touchMove(id, p);
        else if (t[1] == "up")
            w.input().touchUp(id, p);
        else
            throw ScriptError("touch down|move|up ID X Y");
        return true;
    }
    if (cmd == "pointer") {
        need(3, "pointer X Y");
        w.input().setPointer({num(t[1]), num(t[2])});
        return true;
    }
    if (cmd == "mouse") {
        need(3, "mouse down|up BUTTON");
        int b = integer(t[2]);
        if (b < 0 || b > 2)
            throw ScriptError("mouse button is 0, 1 or 2");
        w.input().setMouseButton(b, t[1] == "down");
        return true;
    }
    if (cmd == "click") {
        need(2, "click PATH");
        GameObject* go = object(t[1]);
        if (!engine_.click) {
            error = "click is not available yet";
            return false;
        }
        std::string why;
        if (!engine_.click(*go, why))
            fail(line, "click " + t[1] + ": " + why);
        return true;
    }
    if (cmd == "call") {
        need(4, "call PATH TYPE OPERATION [ARG]");
        GameObject* go = object(t[1]);
        Component* c = comp(go, t[2]);
        const OpInfo* op = c->typeInfo()->op(t[3]);
        if (!op)
            throw ScriptError("component '" + t[2] + "' has no operation '" + t[3] + "'");
        json arg;
        if (op->hasArg) {
            if (t.size() < 5)
                throw ScriptError("operation '" + t[3] + "' takes an argument");
            arg = tokenToValue(t[4], op->argKind);
        }
        FieldContext ctx = pathContext();
        json result = op->call(*c, arg, ctx);
        if (!result.is_null())
            std::printf("%s:%d: %s.%s -> %s\n", label_.c_str(), line, t[2].c_str(), t[3].c_str(),
                        show(result).c_str());
        return true;
    }
    if (cmd == "set") {
        need(5, "set PATH TYPE FIELD VALUE");
        GameObject* go = object(t[1]);
        Component* c = comp(go, t[2]);
        const FieldInfo* f = c->typeInfo()->field(t[3]);
        if (!f)
            throw ScriptError("component '" + t[2] + "' has no field '" + t[3] + "'");
        FieldContext ctx = pathContext();
        try {
            f->set(c, tokenToValue(t[4], f->kind), ctx);
        } catch (const FieldError& e) {
            throw ScriptError(t[3] + ": " + e.what());
        }
        return true;
    }
    if (cmd == "activate") {
        need(3, "activate PATH true|false");
        object(t[1])->setActive(t[2] == "true");
        return true;
    }
    if (cmd == "teleport") {
        need(3, "teleport PATH TARGET [reversed]");
        GameObject* go = object(t[1]);
        GameObject* target = object(t[2]);
        Quat rot = target->transform()->rotation();
        if (t.size() > 3 && t[3] == "reversed")
            rot = rot * Quat::euler(0, 180, 0);
        go->transform()->setPositionAndRotation(target->transform()->position(), rot);
        for (auto& fn : engine_.onTeleport)
            fn(*go);
        return true;
    }
    if (cmd == "store") {
        need(2, "store set|clear ...");
        SaveStore& s = engine_.store();
        if (t[1] == "clear") {
            s.deleteAll();
            return true;
        }
        need(5, "store set int|float|string KEY VALUE");
        if (t[1] != "set")
            throw ScriptError("store set|clear");
        if (t[2] == "int")
            s.setInt(t[3], integer(t[4]));
        else if (t[2] == "float")
            s.setFloat(t[3], num(t[4]));
        else if (t[2] == "string")
            s.setString(t[3], t[4]);
        else
            throw ScriptError("store set int|float|string KEY VALUE");
        return true;
    }
    if (cmd == "print") {
        need(3, "print store|field|text ...");
        std::string out;
        if (t[1] == "store") {
            need(4, "print store TYPE KEY");
            SaveStore& s = engine_.store();
            if (t[2] == "int")
                out = std::to_string(s.getInt(t[3]));
            else if (t[2] == "float")
                out = formatFloat(s.getFloat(t[3]));
            else
                out = s.getString(t[3]);
        } else if (t[1] == "field") {
            need(5, "print field PATH TYPE FIELD");
            json v;
            std::string e;
            if (!readField(*comp(object(t[2]), t[3]), t[4], v, e))
                throw ScriptError(e);
            out = show(v);
        } else if (t[1] == "text") {
            out = textOf(t[2]);
        } else {
            throw ScriptError("print store|field|text ...");
        }
        std::printf("%s:%d: %s\n", label_.c_str(), line, out.c_str());
        return true;
    }
    if (cmd == "screenshot") {
        need(2, "screenshot FILE");
        if (!engine_.screenshot) {
            std::printf("%s:%d: screenshot skipped (no renderer in this mode)\n", label_.c_str(), line);
            return true;
        }
        std::string e;
        if (!engine_.screenshot(t[1], e))
            throw ScriptError("screenshot failed: " + e);
        return true;
    }
    if (cmd == "expect") {
        need(2, "expect ...");
        const std::string& what = t[1];
        std::string why;
        if (what == "store") {
            need(6, "expect store int|float|string KEY OP VALUE");
            SaveStore& s = engine_.store();
            json actual;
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
            if (!readField(*comp(object(t[2]), t[3]), t[4], v, e))
                throw ScriptError(e);
            if (!compare(v, t[5], t[6], why))
                fail(line, t[2] + " " + t[3] + "." + t[4] + ": " + why);
        } else if (what == "active") {
            need(4, "expect active PATH true|false");
            std::string e;
            GameObject* go = resolve(t[2], e);
            bool actual = go && go->activeInHierarchy();
            if (!go)
                fail(line, e);
            else if (actual != (t[3] == "true"))
                fail(line, t[2] + ": expected active " + t[3] + ", got " + (actual ? "true" : "false"));
        } else if (what == "text") {
            need(5, "expect text PATH ==|contains TEXT");
            std::string actual = textOf(t[2]);
            bool ok = t[3] == "contains" ? actual.find(t[4]) != std::string::npos : actual == t[4];
            if (t[3] != "contains" && t[3] != "==")
                throw ScriptError("expect text PATH ==|contains TEXT");
            if (!ok)
                fail(line, t[2] + ": expected text " + t[3] + " \"" + t[4] + "\", got \"" + actual + "\"");
        } else if (what == "exists" || what == "missing") {
            need(3, "expect exists|missing PATH");
            std::string e;
            bool found = resolve(t[2], e) != nullptr;
            if (found != (what == "exists"))
                fail(line, t[2] + (found ? " exists" : " is missing"));
        } else if (what == "scene") {
            need(3, "expect scene NAME");
            if (w.activeSceneName() != t[2])
                fail(line, "expected scene " + t[2] + ", got " + w.activeSceneName());
        } else if (what == "log") {
            need(3, "expect log TEXT");
            auto lines = Log::linesSince(logMark_);
            logMark_ = Log::lineCount();
            bool found = false;
            for (auto& l : lines)
                found |= l.find(t[2]) != std::string::npos;
            if (!found)
                fail(line, "no log line contains \"" + t[2] + "\"");
        } else if (what == "playing") {
            need(4, "expect playing PATH true|false");
            Component* c = comp(object(t[2]), "AudioSource");
            json v;
            std::string e;
            if (!readField(*c, "isPlaying", v, e))
                throw ScriptError(e);
            if (!compare(v, "==", t[3], why))
                fail(line, t[2] + " playing: " + why);
        } else {
            throw ScriptError("unknown expectation '" + what + "'");
        }
        return true;
    }
    if (const Engine::ScriptCommand* fn = engine_.scriptCommand(cmd)) {
        std::vector<std::string> args(t.begin() + 1, t.end());
        return (*fn)(engine_, args, error);
    }
    if (cmd == "drive" || cmd == "autopilot") {
        error = cmd + " is not available yet";
        return false;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

} // namespace eng
