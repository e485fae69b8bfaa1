#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Texture.h"

namespace showroom {

// Hands the scene's reflection cubes to every material ("_CubeMap" sharp,
// "_CubeMapBlur" for rough paint).
class SetGlobalShaderValue : public eng::Component {
  public:
    eng::TexturePtr cubeMap;
    eng::TexturePtr cubeMapBlur;

    void start() override;
    static void reflect(eng::TypeBuilder<SetGlobalShaderValue>& b);
};

} // namespace showroom
