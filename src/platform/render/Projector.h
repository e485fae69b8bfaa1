#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// Casts its material's "_ShadowTex" onto the surfaces in front of it (+Z),
// faded by "_FalloffTex" with distance: the underglow under a car.
class Projector : public Component {
  public:
    MaterialPtr material;
    float nearClipPlane = 0.1f;
    float farClipPlane = 3.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = true;
    float orthographicSize = 2.0f;
    int ignoreLayers = 0;

    Mat4 viewProjection() const;
    static void reflect(TypeBuilder<Projector>& b);
};

} // namespace eng
