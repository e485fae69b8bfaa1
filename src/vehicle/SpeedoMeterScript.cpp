/*
 * Draws a dial whose needle angle follows the smoothed speed of a PlayerScript. start() rescales
 * the degree range and must run once before update() computes the angle; onGUI() lays the dial out
 * again for the current screen size, draws the face, then draws the needle turned about its pivot.
 */
#include "vehicle/SpeedoMeterScript.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/RenderFields.h"
#include "platform/ui/Canvas.h"
#include "vehicle/PlayerScript.h"

using namespace eng;

namespace vehicle {

namespace {
// Rectangles are reflected as four-component vectors, with width and height in z and w.
Vec4 rectToVec(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}
Rect vecToRect(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}
} // namespace

void SpeedoMeterScript::reflect(TypeBuilder<SpeedoMeterScript>& b) {
    using S = SpeedoMeterScript;
    b.property<std::string>(
        "mySkin", [](const S& s) { return s.mySkin.name; },
        [](S& s, const std::string& v) { s.mySkin.name = v; });
    ENG_FIELD(b, digitOne);
    ENG_FIELD(b, digitTwo);
    ENG_FIELD(b, digitThree);
    ENG_FIELD(b, compassTexture);
    ENG_FIELD(b, compassSize);
    ENG_FIELD(b, needleTexture);
    ENG_FIELD(b, angle).runtime();
    ENG_FIELD(b, needleSize);
    ENG_FIELD(b, pos);
    ENG_FIELD(b, screenPosX);
    ENG_FIELD(b, screenPosY);
    b.property<Vec4>(
        "compassRect", [](const S& s) { return rectToVec(s.compassRect); },
        [](S& s, const Vec4& v) { s.compassRect = vecToRect(v); });
    b.property<Vec4>(
        "needleRect", [](const S& s) { return rectToVec(s.needleRect); },
        [](S& s, const Vec4& v) { s.needleRect = vecToRect(v); });
    ENG_FIELD(b, pivot).runtime();
    ENG_FIELD(b, halfSize);
    ENG_FIELD(b, xCenterPos);
    ENG_FIELD(b, yCenterPos);
    ENG_FIELD(b, percentage);
    ENG_FIELD(b, startingAngle);
    ENG_FIELD(b, maximumDegrees);
    ENG_FIELD(b, currentValue);
    ENG_FIELD(b, capValue);
    ENG_FIELD(b, playerScript).runtime();
}

// The player's script is looked up every frame, as a car switch or a new car
// can replace it; the answer only changes when the world's objects do.
void SpeedoMeterScript::findPlayer() {
    // The cached answer holds only if the world's lookup version is unchanged and the reference
    // still yields the same object. With nothing found, the search repeats on every call. The raw
    // pointer is only compared, never dereferenced.
    if (playerLookup_ == world().lookupVersion() && playerScript.get() == found_ && found_)
        return;
    playerScript = world().findObjectOfType<PlayerScript>();
    found_ = playerScript.get();
    playerLookup_ = world().lookupVersion();
}

void SpeedoMeterScript::start() {
    findPlayer();
    // Turns 240 into 2.4, because percentage is multiplied in as a whole number later. A second
    // call would shrink the range again.
    maximumDegrees = maximumDegrees * 0.01f;
    Vec2 s = screenSizePixels();
    layout(s.x, s.y);
}

void SpeedoMeterScript::update() {
    findPlayer();
    // With the defaults, a speed of 50 gives 50 / 120 * 244 * 2.4 = 244 degrees of sweep, so the
    // needle stands at 124. Without a player the last angle stays.
    if (playerScript)
        angle = startingAngle + (playerScript->oldVelocity / capValue) * percentage * maximumDegrees;
}

void SpeedoMeterScript::layout(float w, float h) {
    pos = {screenPosX * w, screenPosY * h};
    // The term h - pos.y measures from the opposite screen edge: for a height of 1000 and
    // screenPosY 0.99 it is 10, so the needle's y is 65.5 + 10 = 75.5.
    needleRect = Rect(pos.x - needleSize.x * halfSize, needleSize.y * halfSize - pos.y + h, needleSize.x,
                      needleSize.y);
    // Derived from needleRect, so it must come after it.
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
    // Saved before the turn and restored after the needle, so later GUI drawing is not rotated.
    Affine2 saved = Gui::matrix();
    Gui::rotateAroundPivot(angle, pivot);
    if (needleTexture)
        Gui::drawTexture(needleRect, needleTexture);
    Gui::setMatrix(saved);
}

} // namespace vehicle
