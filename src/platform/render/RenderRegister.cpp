/*
 * Ties the render code to scene loading: mesh names resolve through RenderAssets, model files are
 * built by buildModelInto, and the render components join the registry.
 */
#include "platform/render/RenderRegister.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/render/RenderSystem.h"

#include "platform/geometry/MeshField.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/KeepHorizontalView.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TextMesh.h"

namespace eng {

// The mesh resolver and the model loader are set on static members, so they hold whichever
// registry is passed; only the component types go into r. The resolver pair works both ways, name
// to mesh and mesh back to name, and a mesh outside the cache gives an empty name.
void registerRender(Registry& r) {
    // Mesh fields anywhere (colliders included) resolve through the asset cache.
    MeshLibrary::setResolver([](const std::string& name) { return RenderAssets::mesh(name); },
                             [](const Mesh* m) { return RenderAssets::nameOf(m); });
    // Models load in every mode: their node tree matters to game code even headless.
    SceneFile::modelLoader = buildModelInto;
    ENG_REFLECT(r, Camera);
    ENG_REFLECT(r, KeepHorizontalView);
    ENG_REFLECT(r, Light);
    ENG_REFLECT(r, MeshFilter);
    ENG_REFLECT(r, MeshRenderer);
    ENG_REFLECT(r, SpriteRenderer);
    ENG_REFLECT(r, TextMesh);
    ENG_REFLECT(r, LensFlare);
    ENG_REFLECT(r, Projector);
    ENG_REFLECT(r, SceneLighting);
    ENG_REFLECT(r, StaticBatch);
}

} // namespace eng
