/*
 * Runs, loads and saves the bindings of an event list. Loading checks each entry against the type
 * registry and keeps its target as a weak reference; invoking looks up the component and operation
 * again by name, since the target may have died or changed in between. Bindings run before code
 * listeners, both in stored order. A binding that no longer resolves is skipped, silently if its
 * target is gone and with a warning otherwise.
 */
#include "platform/core/Event.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace eng {

void EventList::invoke(const nlohmann::json& value) const {
    // Copies: a handler may change this list (a button that rebinds itself).
    auto bindings = bindings_;
    auto listeners = listeners_;
    for (auto& b : bindings) {
        GameObject* go = b.target.get();
        if (!go)
            continue;
        Component* c = go->getComponent(b.component);
        if (!c) {
            LOG_WARN("event binding: '%s' has no component '%s'", go->name().c_str(), b.component.c_str());
            continue;
        }
        const OpInfo* op = c->typeInfo() ? c->typeInfo()->op(b.op) : nullptr;
        if (!op) {
            LOG_WARN("event binding: '%s' has no operation '%s'", b.component.c_str(), b.op.c_str());
            continue;
        }
        // A binding stored with argument 5 passes 5 whatever the event sends; one with a null
        // argument passes the event's value.
        const nlohmann::json& arg = b.arg.is_null() ? value : b.arg;
        FieldContext ctx;
        ctx.resolveObject = [&](const nlohmann::json& j) -> GameObject* {
            if (!j.is_string())
                return nullptr;
            std::string path = j.get<std::string>();
            return go->world().findPath(path);
        };
        // An operation that throws a standard exception is logged, so the bindings and listeners
        // after it still run. Listeners have no such guard.
        try {
            op->call(*c, arg, ctx);
        } catch (const std::exception& e) {
            LOG_WARN("event binding %s.%s: %s", b.component.c_str(), b.op.c_str(), e.what());
        }
    }
    for (auto& l : listeners)
        l(value);
}

void EventList::readBindings(const nlohmann::json& j,
                             const std::function<GameObject*(const nlohmann::json&)>& resolve) {
    bindings_.clear();
    if (j.is_null())
        return;
    if (!j.is_array())
        throw FieldError("expected a list of bindings");
    for (auto& e : j) {
        if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("op"))
            throw FieldError("a binding needs \"target\", \"component\" and \"op\"");
        GameObject* go = resolve ? resolve(e["target"]) : nullptr;
        if (!go)
            throw FieldError("binding target not found: " + e["target"].dump());
        std::string comp = e["component"].get<std::string>();
        std::string op = e["op"].get<std::string>();
        // Both names are checked here so that a misspelt one stops the load instead of showing up
        // at the first invoke. Whether the target carries the component is left to invoke.
        const TypeInfo* t = Registry::instance().find(comp);
        if (!t)
            throw FieldError("binding to unknown component type '" + comp + "'");
        if (!t->op(op))
            throw FieldError("component '" + comp + "' has no operation '" + op + "'");
        bindings_.push_back({Ref<GameObject>(go), comp, op, e.value("arg", nlohmann::json())});
    }
}

nlohmann::json EventList::writeBindings(const std::function<nlohmann::json(const GameObject*)>& write) const {
    nlohmann::json arr = nlohmann::json::array();
    for (auto& b : bindings_) {
        // Bindings to a destroyed target are left out, as there is no object to write for them.
        if (!b.target)
            continue;
        nlohmann::json e{{"component", b.component}, {"op", b.op}};
        e["target"] = write ? write(b.target.get()) : nlohmann::json(b.target->path());
        if (!b.arg.is_null())
            e["arg"] = b.arg;
        arr.push_back(e);
    }
    return arr;
}

} // namespace eng
