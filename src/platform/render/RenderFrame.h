#pragma once
#include <cstdint>
#include <vector>

#include "platform/geometry/Mesh.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace eng {

enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

struct PostEffects {
    bool bloom = false;
    float bloomIntensity = 0.6f;
    float bloomThreshold = 0.75f;
    bool sunShafts = false;
    float sunShaftIntensity = 0.8f;
    // 0 = sharp, 1 = fully blurred (the screen behind a panel).
    float blur = 0.0f;
};

// One camera's pass. Cameras draw in ascending `depth`.
struct CameraView {
    Mat4 view;       // world to camera (camera looks along its +Z)
    Mat4 projection; // camera to GL clip space
    Vec3 position;
    bool orthographic = false;
    float nearClip = 0.3f, farClip = 1000.0f;
    float fieldOfView = 60.0f;
    Rect viewport{0, 0, 1, 1}; // normalised, from the bottom-left
    ClearMode clear = ClearMode::Sky;
    Color background{0.19f, 0.3f, 0.47f, 1};
    TexturePtr target; // null: the screen
    float depth = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    PostEffects post;
    bool allowShadows = true;
};

enum class LightType { Directional, Point, Spot };

struct LightData {
    LightType type = LightType::Point;
    Vec3 position;
    Vec3 direction{0, 0, 1}; // where the light shines
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f; // full cone, degrees
    bool shadows = false;    // the brightest directional light with shadows is the sun
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    Mat4 world;
    Color tint = Color::white(); // per-renderer colour (sprites)
    Vec4 uvRect{1, 1, 0, 0};     // per-renderer texture scale (xy) and offset (zw), sprites
    int sortingOrder = 0;
    uint32_t layer = 1; // bit tested against a camera's culling mask
    bool castShadows = true;
    bool receiveShadows = true;
    uint32_t id = 0; // caller's key, echoed in visibility
    // The mesh's box in world space when the caller worked it out already
    // (invalid: culling works it out from mesh and world).
    Bounds bounds;
};

inline Bounds worldBounds(const DrawItem& it) {
    return it.bounds.valid ? it.bounds : it.mesh->bounds().transformed(it.world);
}
// Two items of one renderer's mesh, whose world box the renderer worked out.
inline bool sameBox(const DrawItem& a, const DrawItem& b) {
    return a.id == b.id && a.mesh == b.mesh && a.bounds.valid && b.bounds.valid;
}

// Lens flare at a point (or at the sun's direction): glow, streak and ghosts,
// faded by how much of a small patch around the light is uncovered.
struct FlareItem {
    Vec3 position;
    Color color = Color::white();
    float brightness = 1.0f;
    float size = 0.25f;       // fraction of the screen height at brightness 1
    bool directional = false; // position is a direction towards the light
    uint32_t layer = 1;
};

struct ProjectorItem {
    Mat4 viewProjection; // world to the projector's clip space
    const Material* material = nullptr;
    uint32_t ignoreLayers = 0;
};

// The light a scene gets when it says nothing of its own.
inline constexpr Color kDefaultAmbient{0.36f, 0.38f, 0.42f, 1};

struct SkySettings {
    Color zenith{0.22f, 0.42f, 0.78f, 1};
    Color horizon{0.72f, 0.82f, 0.93f, 1};
    // The far ground below the horizon as it reads on screen (lit, not an albedo).
    Color ground{0.31f, 0.335f, 0.385f, 1};
    float sunSize = 1.0f;
    // Distance at which surfaces have sunk about two thirds of the way into the
    // horizon colour (0: surfaces keep their colour; the sky's ground still fades).
    float hazeDistance = 160.0f;
    // Scale on the environment seen in glossy surfaces.
    float reflections = 1.0f;
};

struct RenderFrame {
    std::vector<CameraView> cameras;
    std::vector<LightData> lights;
    std::vector<DrawItem> items;
    std::vector<FlareItem> flares;
    std::vector<ProjectorItem> projectors;
    SkySettings sky;
    Color ambient = kDefaultAmbient;
    float shadowDistance = 60.0f;
    float shadowStrength = 0.85f;

    // Filled by the renderer: visible[i] is true when items[i] passed culling in any camera.
    std::vector<uint8_t> visible;
};

// Frustum culling shared by every renderer, so the null renderer reports the
// same visibility a real one would.
void computeVisibility(RenderFrame& frame);

} // namespace eng
