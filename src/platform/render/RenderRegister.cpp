#include "platform/render/RenderRegister.h"

#include "platform/core/SceneFile.h"
#include "platform/render/RenderSystem.h"

#include "platform/geometry/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderFields.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace eng {

namespace {

template <class C> void enabledField(TypeBuilder<C>& b) {
    b.template property<bool>(
        "enabled", [](const C& c) { return c.enabled(); }, [](C& c, bool v) { c.setEnabled(v); });
}

// Fields every drawable shares. "material" is slot 0 (shared unless set
// through "color", which edits the renderer's own instance).
template <class C> void rendererFields(TypeBuilder<C>& b) {
    enabledField(b);
    b.template property<int>(
        "sortingOrder", [](const C& c) { return c.sortingOrder; }, [](C& c, int v) { c.sortingOrder = v; });
    b.template property<bool>(
        "castShadows", [](const C& c) { return c.castShadows; }, [](C& c, bool v) { c.castShadows = v; });
    b.template property<bool>(
        "receiveShadows", [](const C& c) { return c.receiveShadows; },
        [](C& c, bool v) { c.receiveShadows = v; });
    b.template property<MaterialPtr>(
        "material", [](const C& c) { return c.sharedMaterial(); },
        [](C& c, const MaterialPtr& m) { c.setSharedMaterial(m); });
    b.template property<std::vector<MaterialPtr>>(
        "materials", [](const C& c) { return c.sharedMaterials(); },
        [](C& c, const std::vector<MaterialPtr>& m) { c.setSharedMaterials(m); });
}

} // namespace

void registerRender(Registry& r) {
    // Mesh fields anywhere (colliders included) resolve through the asset cache.
    MeshLibrary::setResolver([](const std::string& name) { return RenderAssets::mesh(name); },
                             [](const Mesh* m) { return RenderAssets::nameOf(m); });
    // Models load in every mode: their node tree matters to game code even headless.
    SceneFile::modelLoader = buildModelInto;
    {
        auto b = r.add<Camera>("Camera");
        enabledField(b);
        b.field("fieldOfView", &Camera::fieldOfView)
            .field("orthographic", &Camera::orthographic)
            .field("orthographicSize", &Camera::orthographicSize)
            .field("depth", &Camera::depth)
            .field("targetTexture", &Camera::targetTexture)
            .field("nearClipPlane", &Camera::nearClipPlane)
            .field("farClipPlane", &Camera::farClipPlane)
            .field("backgroundColor", &Camera::backgroundColor)
            .field("clearFlags", &Camera::clearFlags)
            .field("cullingMask", &Camera::cullingMask)
            .field("allowShadows", &Camera::allowShadows);
        b.property<Vec4>(
            "rect", [](const Camera& c) { return Vec4(c.rect.x, c.rect.y, c.rect.width, c.rect.height); },
            [](Camera& c, Vec4 v) {
                c.rect = {v.x, v.y, v.z, v.w};
            });
        b.property<bool>(
            "bloom", [](const Camera& c) { return c.post.bloom; },
            [](Camera& c, bool v) { c.post.bloom = v; });
        b.property<bool>(
            "sunShafts", [](const Camera& c) { return c.post.sunShafts; },
            [](Camera& c, bool v) { c.post.sunShafts = v; });
        b.property<float>(
            "blur", [](const Camera& c) { return c.post.blur; }, [](Camera& c, float v) { c.post.blur = v; });
    }
    {
        auto b = r.add<Light>("Light");
        enabledField(b);
        b.field("intensity", &Light::intensity)
            .field("color", &Light::color)
            .field("range", &Light::range)
            .field("type", &Light::type)
            .field("spotAngle", &Light::spotAngle)
            .field("shadows", &Light::shadows);
    }
    {
        auto b = r.add<MeshFilter>("MeshFilter");
        b.field("mesh", &MeshFilter::mesh);
    }
    {
        auto b = r.add<MeshRenderer>("MeshRenderer");
        rendererFields(b);
        b.field("mesh", &MeshRenderer::mesh);
        b.property<Color>(
            "color",
            [](const MeshRenderer& c) {
                return c.sharedMaterial() ? c.sharedMaterial()->color() : Color::white();
            },
            [](MeshRenderer& c, Color v) { c.material()->setColor(v); });
    }
    {
        auto b = r.add<SpriteRenderer>("SpriteRenderer");
        rendererFields(b);
        b.field("sprite", &SpriteRenderer::sprite)
            .field("color", &SpriteRenderer::color)
            .field("flipX", &SpriteRenderer::flipX)
            .field("flipY", &SpriteRenderer::flipY)
            .field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
    }
    {
        auto b = r.add<TextMesh>("TextMesh");
        enabledField(b);
        b.field("text", &TextMesh::text)
            .field("color", &TextMesh::color)
            .field("fontSize", &TextMesh::fontSize)
            .field("characterSize", &TextMesh::characterSize)
            .field("anchor", &TextMesh::anchor);
        b.property<int>(
            "sortingOrder", [](const TextMesh& c) { return c.sortingOrder; },
            [](TextMesh& c, int v) { c.sortingOrder = v; });
    }
    {
        auto b = r.add<LensFlare>("LensFlare");
        enabledField(b);
        b.field("brightness", &LensFlare::brightness)
            .field("color", &LensFlare::color)
            .field("size", &LensFlare::size)
            .field("directional", &LensFlare::directional);
    }
    {
        auto b = r.add<Projector>("Projector");
        enabledField(b);
        b.field("material", &Projector::material)
            .field("nearClipPlane", &Projector::nearClipPlane)
            .field("farClipPlane", &Projector::farClipPlane)
            .field("fieldOfView", &Projector::fieldOfView)
            .field("aspectRatio", &Projector::aspectRatio)
            .field("orthographic", &Projector::orthographic)
            .field("orthographicSize", &Projector::orthographicSize)
            .field("ignoreLayers", &Projector::ignoreLayers);
    }
}

} // namespace eng
