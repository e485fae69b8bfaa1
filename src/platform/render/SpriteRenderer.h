#pragma once
#include "platform/render/RendererComponent.h"

namespace eng {

// A textured quad facing its object's -Z, sized by the picture (100 pixels a metre).
class SpriteRenderer : public RendererComponent {
  public:
    TexturePtr sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    float pixelsPerUnit = 100.0f;

    SpriteRenderer() {
        castShadows = false;
        receiveShadows = false;
    }
    void collect(RenderFrame& frame, uint32_t id) override;
    static void reflect(TypeBuilder<SpriteRenderer>& b);
};

} // namespace eng
