#pragma once
#include "platform/core/Component.h"

namespace eng {

// Fades and locks a subtree: alpha multiplies every graphic below, a group
// that is not interactable makes its controls ignore the pointer, one that
// does not block raycasts lets the pointer pass through its elements.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void reflect(TypeBuilder<CanvasGroup>& b);
};

// Clips the drawing and the pointer of everything below to this rectangle
// (scroll views).
class RectMask2D : public Component {};

// Combined group state of an object (its own groups and its ancestors').
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject& go);

} // namespace eng
