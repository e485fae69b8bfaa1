/*
 * Gives a car random paint when its components start, and its underglow projector a random colour.
 * A RandomColor with Controller set draws the values into its public fields; the others copy those
 * fields through script, so the controller has to start before its followers for them to get the
 * drawn values. Neon is separate and only toggles an object.
 */
#include "paint/RandomPaint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

using namespace eng;

namespace paint {

void RandomColor::reflect(TypeBuilder<RandomColor>& b) {
    ENG_FIELD(b, Controller);
    ENG_FIELD(b, MatIndex);
    ENG_FIELD(b, CarRender);
    ENG_FIELD(b, script);
    ENG_FIELD(b, CarMaterial);
    ENG_FIELD(b, shader);
    ENG_FIELD(b, texture);
    ENG_FIELD(b, LiveryTexture);
    ENG_FIELD(b, color);
    ENG_FIELD(b, metal);
    ENG_FIELD(b, gloss);
    ENG_FIELD(b, EmitColor);
    ENG_FIELD(b, LiveryIndex);
}

void RandomColor::draw() {
    // Each number is drawn into its own variable before the Color is built. C++ leaves the
    // evaluation order of function arguments open, so drawing inside the call could assign the
    // same random sequence to different channels.
    float r = Random::range(0.0f, 1.0f), g = Random::range(0.0f, 1.0f), bl = Random::range(0.0f, 1.0f);
    color = Color(r, g, bl, 1);
    metal = Random::range(0.0f, 1.0f);
    gloss = Random::range(0.4f, 1.0f);
    float e1 = Random::range(0.0f, 1.0f), e2 = Random::range(0.0f, 1.0f), e3 = Random::range(0.0f, 1.0f);
    // The emission goes above 1: a draw of 0.5 gives 0.75 and a draw of 1 gives 1.5, with alpha
    // fixed at 1.5.
    EmitColor = Color(1.5f * e1, 1.5f * e2, 1.5f * e3, 1.5f);
    // With no liveries the index is 0, which the range check in start() rejects, so the material
    // keeps its own texture.
    LiveryIndex = LiveryTexture.empty() ? 0 : Random::range(0, static_cast<int>(LiveryTexture.size()));
}

void RandomColor::start() {
    // A car whose paint sits on a model part names that part's renderer instead.
    if (auto* own = getComponent<RendererComponent>())
        CarRender = own;
    if (CarRender) {
        // The renderer's own copies, so cars sharing the paint material keep theirs.
        std::vector<MaterialPtr> own = CarRender->materials();
        // A bad slot only logs. The values are still drawn or copied below, so followers can still
        // match a controller that paints nothing itself.
        if (MatIndex >= 0 && MatIndex < static_cast<int>(own.size()))
            CarMaterial = own[MatIndex];
        else
            LOG_WARN("paint: %s has no material slot %d to paint", gameObject()->name().c_str(), MatIndex);
    }
    if (Controller) {
        script = this;
        draw();
    } else {
        // A follower without its controller set copies the controller beside it.
        if (!script)
            for (RandomColor* other : gameObject()->getComponents<RandomColor>())
                if (other->Controller) {
                    // The first controller found on the same object wins.
                    script = other;
                    break;
                }
    }
    if (!Controller && script) {
        color = script->color;
        metal = script->metal;
        gloss = script->gloss;
        EmitColor = script->EmitColor;
        LiveryIndex = script->LiveryIndex;
    }
    if (!CarMaterial)
        return;
    CarMaterial->setColor("_Color", color);
    CarMaterial->setColor("_EmissionColor", EmitColor);
    CarMaterial->setFloat("_Glossiness", gloss);
    CarMaterial->setFloat("_Metallic", metal);
    if (LiveryIndex >= 0 && LiveryIndex < static_cast<int>(LiveryTexture.size()))
        CarMaterial->setMainTexture(LiveryTexture[LiveryIndex]);
}

void RandomNeonColor::reflect(TypeBuilder<RandomNeonColor>& b) {
    ENG_FIELD(b, projector);
    ENG_FIELD(b, shader);
    ENG_FIELD(b, texture);
    ENG_FIELD(b, NeonMat);
    ENG_FIELD(b, color);
}

void RandomNeonColor::start() {
    projector = getComponent<Projector>();
    if (!projector)
        return;
    ShaderKind kind = ShaderKind::Projector;
    // An unknown shader name falls back to the projector shader, whatever the lookup left in kind.
    if (!shader.empty() && !shaderFromName(shader, kind))
        kind = ShaderKind::Projector;
    // Each projector gets a new material, so its colour does not reach other projectors.
    projector->material = std::make_shared<Material>(kind, "RandomNeon");
    NeonMat = projector->material;
    float r = Random::range(0.0f, 1.0f), g = Random::range(0.0f, 1.0f), bl = Random::range(0.0f, 1.0f);
    color = Color(r, g, bl, 1);
    NeonMat->setColor("_Color", color);
    NeonMat->setTexture("_ShadowTex", texture);
    NeonMat->setTexture("_FalloffTex", texture);
}

void Neon::reflect(TypeBuilder<Neon>& b) {
    ENG_FIELD(b, neon);
}

void Neon::start() {
    if (!neon)
        return;
    // Off first, then on, so the object ends up active even if it was inactive before.
    neon->setActive(false);
    neon->setActive(true);
}

} // namespace paint
