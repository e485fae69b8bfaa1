/*
 * Works out once, at start, how wide the canvas is in reference units when the scaler fixes its
 * height.
 */
#include "showroom/ScreenResize.h"

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

using namespace eng;

namespace showroom {

void ScreenResize::reflect(TypeBuilder<ScreenResize>& b) {
    ENG_FIELD(b, m_ActiveHeight);
    ENG_FIELD(b, m_ActiveWidth);
    ENG_FIELD(b, canvasScaler);
    ENG_FIELD(b, m_AspectRatio);
}

void ScreenResize::awake() {
    Instance = this;
}

void ScreenResize::onDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void ScreenResize::start() {
    if (canvasScaler)
        m_ActiveHeight = int(canvasScaler->referenceResolution.y);
    m_AspectRatio = Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 0.0f;
    // A reference height of 720 on a 2160x1080 screen gives 2.0 * 720 = 1440; a screen height of
    // zero gives width 0.
    m_ActiveWidth = int(m_AspectRatio * float(m_ActiveHeight));
}

} // namespace showroom
