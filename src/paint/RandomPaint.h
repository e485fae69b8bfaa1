#pragma once
// Paint drawn at random when a parked car's scene starts, and the underglow
// restart that makes a freshly recoloured glow show.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {
class Projector;
class RendererComponent;
} // namespace eng

namespace paint {

// One per painted renderer of a car; the controller draws the paint and its
// followers copy it, so the body and its panels match.
class RandomColor : public eng::Component {
  public:
    bool Controller = true;
    int MatIndex = 0;
    eng::Ref<eng::RendererComponent> CarRender;
    eng::Ref<RandomColor> script;
    eng::MaterialPtr CarMaterial;
    std::string shader;
    eng::TexturePtr texture;
    std::vector<eng::TexturePtr> LiveryTexture;
    eng::Color color;
    float metal = 0;
    float gloss = 0;
    eng::Color EmitColor;
    int LiveryIndex = 0;

    void start() override;
    static void reflect(eng::TypeBuilder<RandomColor>& b);

  private:
    void draw();
};

// A random underglow colour on the projector of its object.
class RandomNeonColor : public eng::Component {
  public:
    eng::Ref<eng::Projector> projector;
    std::string shader;
    eng::TexturePtr texture;
    eng::MaterialPtr NeonMat;
    eng::Color color;

    void start() override;
    static void reflect(eng::TypeBuilder<RandomNeonColor>& b);
};

// Switches the underglow object off and on once so its components restart.
class Neon : public eng::Component {
  public:
    eng::Ref<eng::GameObject> neon;
    void start() override;
    static void reflect(eng::TypeBuilder<Neon>& b);
};

} // namespace paint
