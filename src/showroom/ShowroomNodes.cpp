/*
 * Rearranges a model's nodes in awake, driven by lists of paths below this object. The paths are
 * first turned into node pointers; then shadows are switched off, panels renamed, variants
 * deactivated and parts moved, in that order. A path that finds nothing costs a warning and is
 * skipped, so one bad entry does not stop the rest.
 */
#include "showroom/ShowroomNodes.h"

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/RendererComponent.h"

using namespace eng;

namespace showroom {

void ShowroomNodes::reflect(TypeBuilder<ShowroomNodes>& b) {
    ENG_FIELD(b, partGroup);
    ENG_FIELD(b, partNodes);
    ENG_FIELD(b, paintNodes);
    ENG_FIELD(b, hideNodes);
    ENG_FIELD(b, noShadowNodes);
}

void ShowroomNodes::awake() {
    auto node = [this](const std::string& path) {
        Transform* t = transform()->find(path);
        if (!t)
            LOG_WARN("ShowroomNodes '%s': no node '%s' in the model", name().c_str(), path.c_str());
        return t;
    };
    // Resolve every path first: renaming and moving change them.
    std::vector<Transform*> paint, hide, parts, unshadowed;
    for (const auto& p : paintNodes)
        if (Transform* t = node(p))
            paint.push_back(t);
    for (const auto& p : hideNodes)
        if (Transform* t = node(p))
            hide.push_back(t);
    for (const auto& p : partNodes)
        if (Transform* t = node(p))
            parts.push_back(t);
    for (const auto& p : noShadowNodes)
        if (Transform* t = node(p))
            unshadowed.push_back(t);
    for (Transform* t : unshadowed)
        for (RendererComponent* r : t->gameObject()->getComponentsInChildren<RendererComponent>(true))
            r->castShadows = false;
    // The prefix test keeps a panel listed twice from being prefixed twice: "Door" becomes
    // "Body_Door" and then stays so.
    for (Transform* t : paint)
        if (!std::string_view(t->gameObject()->name()).starts_with("Body"))
            t->gameObject()->setName("Body_" + t->gameObject()->name());
    for (Transform* t : hide)
        t->gameObject()->setActive(false);
    // Without a group the parts stay under their old parents.
    if (partGroup)
        for (Transform* t : parts)
            t->setParent(partGroup.get(), true);
}

} // namespace showroom
