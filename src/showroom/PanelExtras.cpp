/*
 * Animates captions, button feedback and turning parts. A button hands its on or off text to the
 * caption's cross-fade and sends its ring out and back, the same ring movement for both states.
 * The swinging part chains one tween after another, while the spinning children are turned
 * directly in update().
 */
#include "showroom/PanelExtras.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "showroom/MeshAnims.h"

using namespace eng;

namespace showroom {

void TweenText::reflect(TypeBuilder<TweenText>& b) {
    ENG_FIELD(b, uiText);
    ENG_FIELD(b, duration);
    ENG_OP(b, TweenTo);
}

void TweenText::start() {
    if (!uiText)
        uiText = getComponent<Text>();
}

// Each fade takes half the duration: with the default 2 s the old text fades out during the first
// second, is swapped when invisible, and the new text fades in during the next.
void TweenText::TweenTo(std::string text) {
    if (!uiText)
        return;
    const float h = duration / 2;
    // The callback runs later, so it holds its own reference and a copy of the text, and checks
    // that the label still exists.
    Ref<Text> label = uiText;
    Tween::fade(uiText.get(), 0.0f, h).onComplete([label, text] {
        if (label)
            label->text = text;
    });
    Tween::fade(uiText.get(), 1.0f, h).setDelay(h);
}

void ButtonAnim::reflect(TypeBuilder<ButtonAnim>& b) {
    ENG_FIELD(b, tweenText).required();
    ENG_FIELD(b, ringMeshAnim);
    ENG_FIELD(b, OnText);
    ENG_FIELD(b, OffText);
    ENG_OP(b, Open);
    ENG_OP(b, Close);
}

void ButtonAnim::Open() {
    if (tweenText)
        tweenText->TweenTo(OnText);
    if (ringMeshAnim)
        ringMeshAnim->StartAnimToAndBack();
}

void ButtonAnim::Close() {
    if (tweenText)
        tweenText->TweenTo(OffText);
    if (ringMeshAnim)
        ringMeshAnim->StartAnimToAndBack();
}

void RotateYoyo::reflect(TypeBuilder<RotateYoyo>& b) {
    ENG_FIELD(b, cacheTransform);
    ENG_FIELD(b, duration);
    ENG_FIELD(b, targetAngle);
}

void RotateYoyo::start() {
    cacheTransform = transform();
    swing();
}

void RotateYoyo::swing() {
    // Each completion starts the next swing, so a zero duration would restart with no time passing
    // in between.
    if (!cacheTransform || duration <= 0)
        return;
    Tween::localRotate(cacheTransform.get(), targetAngle, duration)
        .setEase(Ease::InOutSine)
        .setLoops(2, LoopType::Yoyo)
        .onComplete([this] { swing(); });
}

void RotateChildren::reflect(TypeBuilder<RotateChildren>& b) {
    ENG_FIELD(b, children);
    ENG_FIELD(b, count);
    ENG_FIELD(b, minSpeed);
    ENG_FIELD(b, maxSpeed);
    ENG_FIELD(b, speeds);
}

// Speeds are drawn once and stored in child order, so index i pairs a child with its speed.
// Children added later are not picked up.
void RotateChildren::start() {
    children.clear();
    speeds.clear();
    for (Transform* c : transform()->children()) {
        children.push_back(c);
        speeds.push_back(Random::range(minSpeed, maxSpeed));
    }
    count = int(children.size());
}

void RotateChildren::update() {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i])
            children[i]->rotate(Vec3{0, 1, 0}, speeds[i], Space::Self);
}

} // namespace showroom
