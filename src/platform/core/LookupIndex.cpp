/*
 * Maintains the per-type and per-tag lists that lookups hand out by reference. Changes reach only
 * lists already built; a death just raises a flag, and the next sweep filters the dead out.
 */
#include "platform/core/LookupIndex.h"

namespace eng {

void LookupIndex::objectMade(GameObject& go) {
    if (auto it = tags_.find(go.tag()); it != tags_.end())
        it->second.push_back(&go);
}

void LookupIndex::componentAdded(Component& c) {
    ++version_;
    for (auto& [type, index] : types_)
        index->add(c);
}

void LookupIndex::holdDead() {
    ++version_;
    holdsDead_ = true;
}

void LookupIndex::sweep() const {
    if (!holdsDead_)
        return;
    holdsDead_ = false;
    for (auto& [type, index] : types_)
        index->sweepDead();
    // Reads through the listed pointers, so dead objects must still be allocated here.
    for (auto& [tag, list] : tags_)
        std::erase_if(list, [](GameObject* go) { return go->destroyed(); });
}

void LookupIndex::tagChanged(GameObject& go, const std::string& from) {
    ++version_;
    if (auto it = tags_.find(from); it != tags_.end())
        std::erase(it->second, &go);
    // Filed by instanceId, since an older object may belong ahead of those already listed.
    if (auto it = tags_.find(go.tag()); it != tags_.end())
        fileInOrder(it->second, &go, [](const GameObject* a, const GameObject* b) {
            return a->instanceId() < b->instanceId();
        });
}

const std::vector<GameObject*>& LookupIndex::withTag(std::string_view tag) const {
    sweep();
    auto [it, made] = tags_.try_emplace(std::string(tag));
    // An empty list is kept too, so a tag nobody carries costs one scan, not one per lookup.
    if (made)
        for (auto& o : objects_)
            if (!o->destroyed() && o->tag() == tag)
                it->second.push_back(o.get());
    return it->second;
}

} // namespace eng
