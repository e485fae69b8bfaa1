/*
 * Varies a light's intensity at random between min and max and lets a glow material's alpha follow
 * it. Without useSmooth a repeating timer calls OneLightChange(); with it, update() moves towards
 * a new random value each frame. In both modes update() then writes the tint, with its colour from
 * mColor and its alpha from glowAlpha().
 */
#include "vehicle/LightFlashing.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

using namespace eng;

namespace vehicle {

void LightFlashing::reflect(TypeBuilder<LightFlashing>& b) {
    ENG_FIELD(b, time).nonNegative();
    ENG_FIELD(b, min);
    ENG_FIELD(b, max);
    ENG_FIELD(b, useSmooth);
    ENG_FIELD(b, smoothTime).nonNegative();
    ENG_FIELD(b, mGlow);
    ENG_FIELD(b, mColor);
    ENG_FIELD(b, mLight).runtime();
    ENG_FIELD(b, mMaterial).runtime();
    ENG_OP(b, OneLightChange);
}

void LightFlashing::start() {
    mLight = getComponent<Light>();
    if (mGlow)
        if (auto* r = mGlow->getComponent<RendererComponent>())
            mMaterial = r->material();
    if (!useSmooth && mLight) {
        invokeRepeating("OneLightChange", time, time, [this] { OneLightChange(); });
        if (mMaterial)
            mColor = mMaterial->getColor("_TintColor");
    } else if (useSmooth && mMaterial) {
        // Smooth mode keeps the glow's own tint too, so only its alpha flickers.
        mColor = mMaterial->getColor("_TintColor");
    }
}

void LightFlashing::OneLightChange() {
    if (mLight)
        mLight->intensity = Random::range(min, max);
}

void LightFlashing::update() {
    if (useSmooth && mLight) {
        float r = Random::range(min, max);
        // With 0.02 s and a smoothTime of 10 the step is 0.2 of the gap, so 1 moves towards 3 as
        // 1.4. The clamp stops a long frame from overshooting.
        mLight->intensity =
            mLight->intensity + (r - mLight->intensity) * mathf::clamp01(Time::deltaTime() * smoothTime);
    }
    if (!mLight)
        return;
    // With min 0.5 and max 5, an intensity of 2.75 gives alpha 0.75. The two limits must differ,
    // as glowAlpha() divides by their difference.
    mColor.a = glowAlpha(mLight->intensity);
    if (mMaterial)
        mMaterial->setColor("_TintColor", Color(mColor.r, mColor.g, mColor.b, mColor.a));
}

} // namespace vehicle
