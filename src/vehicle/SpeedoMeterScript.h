#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/Gui.h"

namespace vehicle {

class PlayerScript;

// A dial speedometer drawn in the GUI pass: a face and a needle turned about a pivot.
class SpeedoMeterScript : public eng::Component {
  public:
    eng::GuiSkin mySkin;
    int digitOne = 0, digitTwo = 0, digitThree = 0;
    eng::TexturePtr compassTexture;
    eng::Vec2 compassSize{250, 254};
    eng::TexturePtr needleTexture;
    float angle = 0;
    eng::Vec2 needleSize{35, 131};
    eng::Vec2 pos{0, 0};
    float screenPosX = 0.11f;
    float screenPosY = 0.99f;
    eng::Rect compassRect, needleRect;
    eng::Vec2 pivot;
    float halfSize = 0.5f;
    float xCenterPos = 0.51f;
    float yCenterPos = 0.83f;
    float percentage = 244;
    float startingAngle = -120;
    float maximumDegrees = 240;
    float currentValue = 120;
    float capValue = 120;
    eng::Ref<PlayerScript> playerScript;

    // Lays the dial out for a screen of w by h pixels.
    void layout(float w, float h);

    void start() override;
    void update() override;
    void onGUI() override;
    static void reflect(eng::TypeBuilder<SpeedoMeterScript>& b);

  private:
    void findPlayer();
    // The world's lookup version when playerScript was last looked up.
    unsigned long long playerLookup_ = 0;
    PlayerScript* found_ = nullptr;
};

} // namespace vehicle
