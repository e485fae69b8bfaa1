/*
 * Checks two cube textures at start and sets them as global material textures; one that is missing
 * or of another kind leaves its global slot untouched.
 */
#include "showroom/SetGlobalShaderValue.h"

#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFields.h"

using namespace eng;

namespace showroom {

void SetGlobalShaderValue::reflect(TypeBuilder<SetGlobalShaderValue>& b) {
    ENG_FIELD(b, cubeMap);
    ENG_FIELD(b, cubeMapBlur);
}

// Runs once, so assigning another texture to either field later does not by itself reach the
// materials.
void SetGlobalShaderValue::start() {
    auto apply = [](const char* prop, const TexturePtr& t) {
        if (!t)
            return;
        if (t->kind() != TextureKind::Cube) {
            // A flat picture in a cube slot would only draw the grey fallback.
            LOG_WARN("SetGlobalShaderValue: %s is not a cube texture; reflections keep the sky", prop);
            return;
        }
        Material::setGlobalTexture(prop, t);
    };
    apply("_CubeMap", cubeMap);
    apply("_CubeMapBlur", cubeMapBlur);
}

} // namespace showroom
