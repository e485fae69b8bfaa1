/*
 * Publishes one component's canvas size through a static pointer; the sizes hold their preset
 * values until start has run.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class CanvasScaler;
}

namespace showroom {

// The canvas size in reference units for the current screen shape.
class ScreenResize : public eng::Component {
  public:
    static inline ScreenResize* Instance = nullptr;
    // Keeps its preset value when no canvasScaler is set, and the width is then derived from that.
    int m_ActiveHeight = 0;
    int m_ActiveWidth = 0;
    eng::Ref<eng::CanvasScaler> canvasScaler;
    float m_AspectRatio = 0;

    int activeWidth() const { return m_ActiveWidth; }
    int activeHeight() const { return m_ActiveHeight; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<ScreenResize>& b);
};

} // namespace showroom
