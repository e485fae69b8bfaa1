#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace eng {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between minValue and maxValue set by pressing or dragging along
// it; onValueChanged receives the new value.
class Slider : public Selectable {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    EventList onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    void SetValue(float v) { setValue(v); }
    float normalizedValue() const;
    void setNormalizedValue(float n);
    // Clamped and rounded as the slider would store it.
    float clampValue(float v) const;

    void start() override;
    void update() override;
    void onFieldsLoaded() override;
    unsigned pointerEvents() const override {
        return Selectable::pointerEvents() | DragBit | InitializeDragBit | BeginDragBit;
    }
    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;

    static void reflect(TypeBuilder<Slider>& b);

  private:
    void set(float v, bool notify);
    void updateVisuals();
    void fromPointer(Vec2 screen);
    float shownValue_ = -1e30f;
};

} // namespace eng
