#pragma once
// The plate text on a car's plate.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

#include "platform/math/Math.h"
#include "platform/render/RendererComponent.h"
#include "platform/render/TextMesh.h"

namespace eng {
class Material;
class Texture;
} // namespace eng

namespace paint {

// Keeps the text label beside it readable on the plate whatever the player
// typed: control characters are dropped, the text is cut to a plate's worth
// of letters and shrunk until it fits `width` x `height` metres. A label with
// a `source` shows that label's text (the rear plate repeats the front). On a
// dark `plate` picture the text is light, on a light one dark.
class PlateLabel : public eng::Component {
  public:
    eng::Ref<eng::GameObject> source;
    float width = 0.4f;
    float height = 0.08f;
    eng::Ref<eng::GameObject> plate;
    eng::Color darkText{0.06f, 0.06f, 0.08f, 1};
    eng::Color lightText{0.94f, 0.94f, 0.92f, 1};

    static constexpr size_t kMaxLetters = 12;

    // The text as the plate shows it.
    static std::string clean(const std::string& text);
    // The characterSize at which `tm`'s text fits the box, at most `largest`.
    static float fittingSize(eng::TextMesh& tm, float width, float height, float largest);
    // How light the middle of a plate picture is, 0..1.
    static float brightness(const eng::Texture& picture);

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<PlateLabel>& b);

  private:
    void refresh();
    void matchPlate();
    eng::TextMesh* text_ = nullptr;
    const eng::Texture* platePicture_ = nullptr;
    eng::GameObject* plateSeen_ = nullptr;
    unsigned long long plateLookup_ = 0;
    eng::Ref<eng::RendererComponent> plateRenderer_;
    eng::GameObject* sourceSeen_ = nullptr;
    unsigned long long sourceLookup_ = 0;
    eng::Ref<eng::TextMesh> sourceText_;
    // Held so that a new material cannot come back at the same address.
    std::shared_ptr<eng::Material> plateMaterial_;
    uint32_t plateMaterialVersion_ = 0;
    float largest_ = 1.0f;
    std::string seen_;
    bool fitted_ = false;
};

} // namespace paint
