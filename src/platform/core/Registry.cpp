/*
 * Finds registered types, fields and operations by exact name and returns null when nothing
 * matches. Fields and operations are scanned in registration order, so the first of a duplicated
 * name wins, while types come from ordered maps.
 */
#include "platform/core/Registry.h"

#include "platform/core/Transform.h"

namespace eng {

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
const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n)
            return &o;
    return nullptr;
}

Registry& Registry::instance() {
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

// The names come out sorted, since types_ is an ordered map.
std::vector<std::string> Registry::typeNames() const {
    std::vector<std::string> out;
    for (auto& [n, _] : types_)
        out.push_back(n);
    return out;
}

void registerCore(Registry& r) {
    // Only the first call for a registry passes, so the fields are not registered again.
    if (!r.once("core"))
        return;
    ENG_REFLECT(r, Transform);
}

} // namespace eng
