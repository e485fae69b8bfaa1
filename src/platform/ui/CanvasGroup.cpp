/*
 * Folds the groups from an object up to the root into one state: alphas multiply, so 0.5 under 0.5
 * gives 0.25, and one false flag wins.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace eng {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& b) {
    ENG_FIELD(b, alpha);
    ENG_FIELD(b, interactable);
    ENG_FIELD(b, blocksRaycasts);
    ENG_FIELD(b, ignoreParentGroups);
}

GroupState groupStateOf(const GameObject& go) {
    GroupState s;
    for (Transform* t = go.transform(); t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->getComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // This group has already counted; the walk stops before any further group here or
            // above.
            if (g->ignoreParentGroups)
                return s;
        }
    }
    return s;
}

} // namespace eng
