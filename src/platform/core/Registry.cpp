/*
 * Checks field values against their declared rules and answers lookups of registered types, fields
 * and operations. The checks return a message, with an empty string meaning the value passes;
 * checkFieldValue picks the check that fits the field's kind. Lookups return pointers into the
 * registry's own storage, or null when the name is unknown.
 */
#include "platform/core/Registry.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace eng {

namespace {

// Nine significant digits are enough to tell any two floats apart, so 0.1f shows as 0.100000001.
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Negated comparisons, so that a NaN fails every bound.
std::string checkNumber(const FieldRules& r, double v) {
    if (r.least && !(v >= *r.least))
        return numberText(v) + " is below the least allowed value " + numberText(*r.least);
    if (r.most && !(v <= *r.most))
        return numberText(v) + " is above the greatest allowed value " + numberText(*r.most);
    return {};
}

// The least and most bounds apply to each coordinate separately, and elements that are not numbers
// are passed over. The first bad coordinate ends the check.
std::string checkVector(const FieldRules& r, const json& v) {
    for (const json& e : v) {
        if (!e.is_number())
            continue;
        double x = e.get<double>();
        // A limit of 0 means none. With a limit of 10, [3, -12] is refused because the absolute
        // value 12 exceeds it.
        if (r.within > 0 && !(std::fabs(x) <= r.within))
            return v.dump() + " has a coordinate beyond +-" + numberText(r.within);
        if (std::string bad = checkNumber(r, x); !bad.empty())
            return v.dump() + ": " + bad;
    }
    return {};
}

// Reads the list's current length from the component, so the answer depends on what the list holds
// at the time of the call.
std::string checkIndex(const FieldRules& r, const json& v, const TypeInfo& owner, const void* component) {
    const FieldInfo* list = owner.field(r.indexInto);
    if (!list || !v.is_number_integer())
        return {};
    json entries = list->get(component, FieldContext{});
    long long n = entries.is_array() ? static_cast<long long>(entries.size()) : 0;
    long long i = v.get<long long>();
    // With 3 entries the range is 0..2; noneAllowed makes it -1..2 and pastEnd makes it 0..3.
    long long lo = r.noneAllowed ? -1 : 0;
    long long hi = r.pastEnd ? n : n - 1;
    if (i >= lo && i <= hi)
        return {};
    std::string what = "'" + r.indexInto + "' has " + std::to_string(n) + " entries";
    // An empty list with neither allowance gives 0..-1, which would read as nonsense in a message,
    // so no range is shown.
    if (hi < lo)
        return "index " + std::to_string(i) + " is outside the list: " + what;
    return "index " + std::to_string(i) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) +
           " (" + what + ")";
}

} // namespace

// Null passes under any rule. The index rule needs both owner and component and is skipped without
// them; a value that passes it still goes through the check for its kind.
std::string checkFieldValue(const FieldInfo& f, const json& value, const TypeInfo* owner,
                            const void* component) {
    const FieldRules& r = f.rules;
    if (value.is_null())
        return {};
    if (!r.indexInto.empty() && owner && component)
        if (std::string bad = checkIndex(r, value, *owner, component); !bad.empty())
            return bad;
    switch (f.kind) {
    case FieldKind::Int:
    case FieldKind::Float:
        return value.is_number() ? checkNumber(r, value.get<double>()) : std::string{};
    case FieldKind::Vector:
        return value.is_array() ? checkVector(r, value) : std::string{};
    case FieldKind::List:
        // Only lists of numbers have their elements checked; the message opens with the position
        // of the first bad one, as in "[2]: ".
        if (!value.is_array() || (f.elementKind != FieldKind::Int && f.elementKind != FieldKind::Float))
            return {};
        for (size_t i = 0; i < value.size(); ++i)
            if (value[i].is_number())
                if (std::string bad = checkNumber(r, value[i].get<double>()); !bad.empty())
                    return "[" + std::to_string(i) + "]: " + bad;
        return {};
    default:
        return {};
    }
}

void Registry::registeredTwice(const std::string& name) {
    std::string text =
        "component type '" + name + "' is registered twice; the second registration is refused";
    LOG_ERROR("%s", text.c_str());
    // Kept as well as logged, so the problem can still be found after registration.
    problems_.push_back(std::move(text));
}

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}
// Runs the type's checks in order and returns the first complaint; later checks are then not run.
std::string TypeInfo::checkComponent(const Component& c) const {
    for (const auto& check : checks)
        if (std::string bad = check(c); !bad.empty())
            return bad;
    return {};
}
// The pointer leads into ops, and InvokeScheduler::add keeps it inside a scheduled call, so ops
// must not change while such calls are pending.
const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n)
            return &o;
    return nullptr;
}

Registry& Registry::instance() {
    // Built on the first call, so code running during static initialization can already use it.
    static Registry r;
    return r;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const TypeInfo* Registry::findByTypeId(const char* mangled) const {
    auto it = byTypeIndex_.find(mangled);
    return it == byTypeIndex_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::typeNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : types_)
        out.push_back(n);
    return out;
}

void registerCore(Registry& r) {
    // Leaves early when once returns false, so that Transform is not registered a second time.
    if (!r.once("core"))
        return;
    ENG_REFLECT(r, Transform);
}

} // namespace eng
