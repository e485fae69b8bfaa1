#include "vehicle/SpeedoMeterScript.h"

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "vehicle/PlayerScript.h"

using namespace eng;

// The player's script is looked up every frame, as a car switch or a new car
// can replace it; the answer only changes when the world's objects do.
void SpeedoMeterScript::findPlayer() {
    if (playerLookup_ == world().lookupVersion() && playerScript.get() == found_ && found_)
        return;
    playerScript = world().findObjectOfType<PlayerScript>();
    found_ = playerScript.get();
    playerLookup_ = world().lookupVersion();
}

void SpeedoMeterScript::start() {
    findPlayer();
    maximumDegrees = maximumDegrees * 0.01f;
    Vec2 s = screenSizePixels();
    layout(s.x, s.y);
}

void SpeedoMeterScript::update() {
    findPlayer();
    if (playerScript)
        angle = startingAngle + (playerScript->oldVelocity / capValue) * percentage * maximumDegrees;
}

void SpeedoMeterScript::layout(float w, float h) {
    pos = {screenPosX * w, screenPosY * h};
    needleRect = Rect(pos.x - needleSize.x * halfSize, needleSize.y * halfSize - pos.y + h, needleSize.x,
                      needleSize.y);
    pivot = {needleRect.x + needleRect.width * xCenterPos, needleRect.y + needleRect.height * yCenterPos};
    compassRect =
        Rect(pos.x - 0.5f * compassSize.x, 0.15f * compassSize.y - pos.y + h, compassSize.x, compassSize.y);
}

void SpeedoMeterScript::onGUI() {
    Gui::setSkin(&mySkin);
    Vec2 s = screenSizePixels();
    layout(s.x, s.y);
    if (compassTexture)
        Gui::drawTexture(compassRect, compassTexture);
    Affine2 saved = Gui::matrix();
    Gui::rotateAroundPivot(angle, pivot);
    if (needleTexture)
        Gui::drawTexture(needleRect, needleTexture);
    Gui::setMatrix(saved);
}
