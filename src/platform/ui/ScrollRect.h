#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// Moves `content` inside `viewport` by drags and the mouse wheel (long lists).
// Elastic movement is kept inside the bounds like Clamped.
class ScrollRect : public Component, public PointerHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float scrollSensitivity = 1;

    // 0 = bottom/left end, 1 = top/right end of the content.
    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 n);
    void SetVerticalNormalizedPosition(float v);

    void start() override;
    unsigned pointerEvents() const override {
        return InitializeDragBit | BeginDragBit | DragBit | EndDragBit | ScrollBit;
    }
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e, float delta) override;

    static void reflect(TypeBuilder<ScrollRect>& b);

  private:
    RectTransform* view() const;
    void moveBy(Vec2 screenDelta);
    void clampContent();
    Vec2 startContentScreen_;
    Vec2 startPointer_;
};

} // namespace eng
