// Reflections, projectors, flares, sun shafts, layered cameras and the haze,
// checked in pictures rendered off-screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/OffscreenGl.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderAssets.h"

namespace eng {
namespace {

using testing::luminance;
using testing::meanAround;
using testing::pixelOf;
using testing::PixelPos;

constexpr int W = 320, H = 240;

Mat4 at(Vec3 p, Vec3 s = Vec3::one(), Quat r = Quat::identity()) {
    return Mat4::TRS(p, r, s);
}

float distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

class RenderEffects : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::useProjectAssets();
        renderer = testing::offscreenRenderer(W, H);
        if (!renderer)
            GTEST_SKIP() << "no off-screen GL on this machine";
        renderer->setQuality(3);
    }
    void TearDown() override { Material::clearGlobals(); }

    Image draw(RenderFrame& f) {
        renderer->render(f);
        return renderer->captureScreen();
    }

    std::unique_ptr<Renderer> renderer;
};

// A perfect mirror: white metal, fully glossy, so the picture is the environment itself.
MaterialPtr mirror(float gloss = 1.0f) {
    auto m = std::make_shared<Material>(ShaderKind::Standard, "mirror");
    m->setColor(Color::white());
    m->setFloat("_Metallic", 1.0f);
    m->setFloat("_Glossiness", gloss);
    return m;
}

// A quad whose front faces `normal`, at the origin.
Mat4 facing(Vec3 normal, float size = 1.0f) {
    Vec3 up = std::fabs(normal.y) > 0.9f ? Vec3::forward() : Vec3::up();
    // The quad's front is its -Z.
    return at({0, 0, 0}, {size, size, size}, Quat::lookRotation(-normal, up));
}

TEST_F(RenderEffects, CubeFacesFollowTheModelAxesAndReadUpright) {
    // One colour per face, in file order px nx py ny pz nz.
    const Color faceColors[6] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1),
                                 Color(1, 1, 0), Color(1, 0, 1), Color(0, 1, 1)};
    std::array<Image, 6> faces;
    for (int f = 0; f < 6; ++f)
        faces[f] = Image(16, 16, faceColors[f]);
    Material::setGlobalTexture("_CubeMap", Texture::cube(faces));

    MeshPtr quad = meshes::quad(2.0f);
    MaterialPtr m = mirror();
    // The faces are authored in the models' axes, whose X is mirrored: our +X is their -X.
    struct Case {
        Vec3 towards;
        int face;
    };
    const Case cases[] = {{{1, 0, 0}, 1},  {{-1, 0, 0}, 0}, {{0, 1, 0}, 2},
                          {{0, -1, 0}, 3}, {{0, 0, 1}, 4},  {{0, 0, -1}, 5}};
    for (const Case& c : cases) {
        RenderFrame f;
        f.items.push_back({quad.get(), 0, m.get(), facing(c.towards)});
        Vec3 up = std::fabs(c.towards.y) > 0.9f ? Vec3::forward() : Vec3::up();
        CameraView cam = testing::lookingCamera(c.towards * 5.0f, Vec3::zero(), up, float(W) / H);
        cam.clear = ClearMode::SolidColor;
        cam.background = Color::black();
        f.cameras.push_back(cam);
        // Looking straight at the mirror, its centre reflects the direction back towards the eye.
        Color seen = draw(f).pixel(W / 2, H / 2);
        int nearest = 0;
        for (int k = 1; k < 6; ++k)
            if (distance(seen, faceColors[k]) < distance(seen, faceColors[nearest]))
                nearest = k;
        EXPECT_EQ(nearest, c.face) << "mirror facing (" << c.towards.x << ", " << c.towards.y << ", "
                                   << c.towards.z << ") shows face " << nearest;
    }

    // Within a face: the -Z face in quadrants, seen in a mirror in front of the eye,
    // must show its top at the top and its right on the right, as a mirror does.
    Image nz(16, 16, Color::gray());
    const Color tl(1, 0, 0), tr(0, 1, 0), bl(0, 0, 1), br(1, 1, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            nz.setPixel(x, y, y < 8 ? (x < 8 ? tl : tr) : (x < 8 ? bl : br));
    for (int f = 0; f < 6; ++f)
        faces[f] = f == 5 ? nz : Image(16, 16, Color::gray());
    auto tex = Texture::cube(faces);
    tex->filter = TextureFilter::Point;
    Material::setGlobalTexture("_CubeMap", tex);
    RenderFrame f;
    f.items.push_back({quad.get(), 0, m.get(), facing({0, 0, -1}, 2.0f)});
    CameraView cam = testing::perspectiveCamera({0, 0, -5}, Vec3::zero(), float(W) / H);
    cam.clear = ClearMode::SolidColor;
    f.cameras.push_back(cam);
    Image img = draw(f);
    savePngFile(testing::shotPath("cube_quadrants.png"), img, false);
    auto quadrant = [&](float x, float y) {
        PixelPos p = pixelOf(cam, {x, y, 0}, img);
        return meanAround(img, p.x, p.y, 2);
    };
    EXPECT_LT(distance(quadrant(-1, 1), tl), 0.35f) << "top-left";
    EXPECT_LT(distance(quadrant(1, 1), tr), 0.35f) << "top-right";
    EXPECT_LT(distance(quadrant(-1, -1), bl), 0.35f) << "bottom-left";
    EXPECT_LT(distance(quadrant(1, -1), br), 0.35f) << "bottom-right";
}

TEST_F(RenderEffects, GlossDecidesBetweenSharpAndBlurredReflections) {
    std::array<Image, 6> red, blue;
    for (int f = 0; f < 6; ++f)
        red[f] = Image(8, 8, Color(1, 0, 0)), blue[f] = Image(8, 8, Color(0, 0, 1));
    Material::setGlobalTexture("_CubeMap", Texture::cube(red));
    Material::setGlobalTexture("_CubeMapBlur", Texture::cube(blue));
    MeshPtr quad = meshes::quad(2.0f);
    auto look = [&](float gloss) {
        MaterialPtr m = mirror(gloss);
        RenderFrame f;
        f.items.push_back({quad.get(), 0, m.get(), facing({0, 0, -1})});
        CameraView cam = testing::perspectiveCamera({0, 0, -5}, Vec3::zero(), float(W) / H);
        cam.clear = ClearMode::SolidColor;
        f.cameras.push_back(cam);
        return draw(f).pixel(W / 2, H / 2);
    };
    Color glossy = look(1.0f), rough = look(0.05f), half = look(0.55f);
    EXPECT_GT(glossy.r, 0.5f);
    EXPECT_LT(glossy.b, 0.1f) << "a polished surface shows the sharp cube";
    EXPECT_GT(rough.b, 0.5f);
    EXPECT_LT(rough.r, 0.1f) << "a rough surface shows the blurred cube";
    EXPECT_GT(half.r, 0.15f);
    EXPECT_GT(half.b, 0.15f) << "in between, the two blend";

    // Without the blurred cube, rough surfaces fall back to the sharp one.
    Material::setGlobalTexture("_CubeMapBlur", nullptr);
    Color roughSharp = look(0.05f);
    EXPECT_GT(roughSharp.r, 0.5f);
    EXPECT_LT(roughSharp.b, 0.1f);
}

TEST_F(RenderEffects, SkyCubeLoadsFromItsFolder) {
    TexturePtr sky = RenderAssets::texture("textures/cubemap/sky");
    TexturePtr blur = RenderAssets::texture("textures/cubemap/sky_blur");
    ASSERT_TRUE(sky && blur);
    EXPECT_EQ(sky->kind(), TextureKind::Cube);
    EXPECT_EQ(sky->width(), 256);
    EXPECT_EQ(blur->width(), 32);
    EXPECT_EQ(RenderAssets::texture("textures/cubemap/sky"), sky) << "loaded once, shared";
    EXPECT_EQ(RenderAssets::texture("textures/cubemap/no_such_sky"), nullptr);

    // The asset cube is in the order and axes the renderer expects: up is sky, down is ground.
    Material::setGlobalTexture("_CubeMap", sky);
    MeshPtr quad = meshes::quad(2.0f);
    MaterialPtr m = mirror();
    auto look = [&](Vec3 towards) {
        RenderFrame f;
        f.items.push_back({quad.get(), 0, m.get(), facing(towards)});
        CameraView cam = testing::lookingCamera(towards * 5.0f, Vec3::zero(), Vec3::forward(), float(W) / H);
        cam.clear = ClearMode::SolidColor;
        f.cameras.push_back(cam);
        return draw(f).pixel(W / 2, H / 2);
    };
    Color up = look({0, 1, 0}), down = look({0, -1, 0});
    EXPECT_GT(up.b, up.r + 0.1f) << "the zenith is blue";
    EXPECT_GT(luminance(up), luminance(down)) << "the ground below is darker than the sky";
    EXPECT_LT(std::fabs(down.r - down.b), 0.1f) << "the ground is grey";
}

TEST_F(RenderEffects, BadCubeFolderIsRefusedWithoutCrashing) {
    // A folder whose faces differ in size.
    std::string root = testing::shotPath("bad_assets");
    std::string dir = root + "/textures/cubemap/odd";
    std::filesystem::create_directories(dir);
    const char* names[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    for (int f = 0; f < 6; ++f)
        savePngFile(dir + "/" + names[f] + ".png", Image(f == 3 ? 8 : 16, 16, Color::gray()), false);
    std::filesystem::create_directories(root + "/textures/cubemap/torn");
    savePngFile(root + "/textures/cubemap/torn/px.png", Image(16, 16, Color::gray()), false);
    std::FILE* junk = std::fopen((root + "/textures/cubemap/torn/nx.png").c_str(), "wb");
    ASSERT_TRUE(junk);
    std::fputs("not a picture", junk);
    std::fclose(junk);

    std::vector<std::string> saved = Files::assetRoots();
    Files::setAssetRoots({root});
    TexturePtr odd = RenderAssets::cubeTexture("textures/cubemap/odd");
    TexturePtr torn = RenderAssets::texture("textures/cubemap/torn");
    Files::setAssetRoots(saved);
    EXPECT_EQ(odd, nullptr);
    EXPECT_EQ(torn, nullptr);
}

// Night-time ground with a neon light projected straight down onto it.
struct Underglow {
    World world;
    MeshPtr ground = meshes::plane(30.0f, 1, 1.0f);
    MeshPtr box = meshes::cube(0.6f);
    MaterialPtr asphalt = std::make_shared<Material>(ShaderKind::Standard, "asphalt");
    MaterialPtr neon = std::make_shared<Material>(ShaderKind::Projector, "neon");
    GameObject* proj = nullptr;
    RenderFrame frame;

    Underglow() {
        World::setCurrent(&world);
        asphalt->setColor(Color(0.2f, 0.2f, 0.2f));
        asphalt->setFloat("_Glossiness", 0.0f);
        // A round spot and a falloff that fades to nothing at the far plane.
        Image spot(64, 64), falloff(32, 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float r = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
                spot.setPixel(x, y, Color(1, 1, 1, mathf::clamp01((1.0f - r) * 4.0f)));
            }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 32; ++x)
                falloff.setPixel(x, y, Color(1, 1, 1, 1.0f - x / 31.0f));
        auto spotTex = Texture::fromImage(spot, false), falloffTex = Texture::fromImage(falloff, false);
        spotTex->wrap = falloffTex->wrap = TextureWrap::Clamp;
        neon->setColor(Color(1, 0, 1));
        neon->setTexture("_ShadowTex", spotTex);
        neon->setTexture("_FalloffTex", falloffTex);

        proj = world.createObject("Underglow");
        proj->transform()->setPosition({0, 1, 0});
        proj->transform()->setEulerAngles({90, 0, 0}); // its +Z points down
        auto* p = proj->addComponent<Projector>();
        p->material = neon;
        p->orthographic = true;
        p->orthographicSize = 1.5f;
        p->nearClipPlane = 0.05f;
        p->farClipPlane = 3.0f;
        p->ignoreLayers = 1 << 3;

        frame.ambient = Color(0.15f, 0.15f, 0.16f);
        frame.items.push_back({ground.get(), 0, asphalt.get(), at({0, 0, 0})});
        frame.cameras.push_back(testing::perspectiveCamera({0, 5, -6}, {0, 0, 0}, float(W) / H));
        frame.cameras[0].clear = ClearMode::SolidColor;
        frame.cameras[0].background = Color::black();
    }
    ~Underglow() { World::setCurrent(nullptr); }

    void project() {
        auto* p = proj->getComponent<Projector>();
        frame.projectors = {{p->viewProjection(), p->material.get(), static_cast<uint32_t>(p->ignoreLayers)}};
    }
};

TEST_F(RenderEffects, UnderglowLightsTheGroundBeneathOnly) {
    Underglow u;
    Image dark = draw(u.frame);
    u.project();
    Image lit = draw(u.frame);
    savePngFile(testing::shotPath("underglow.png"), lit, false);
    const CameraView& cam = u.frame.cameras[0];

    PixelPos below = pixelOf(cam, {0, 0, 0}, lit);
    Color c = meanAround(lit, below.x, below.y, 2), before = meanAround(dark, below.x, below.y, 2);
    Color added(c.r - before.r, c.g - before.g, c.b - before.b);
    EXPECT_GT(added.r, 0.25f) << "no neon under the projector";
    EXPECT_NEAR(added.r, added.b, 0.05f) << "the neon is magenta";
    EXPECT_LT(added.g, 0.02f);
    // The spot is round: the corners of the projector's square stay dark, and the
    // cookie and the falloff each come from their own texture.
    PixelPos side = pixelOf(cam, {-1.0f, 0, 0}, lit);
    EXPECT_GT(meanAround(lit, side.x, side.y, 1).r, before.r + 0.2f) << "the spot's edge is unlit";
    // Outside the spot the ground is as it was.
    for (Vec3 p :
         {Vec3(3, 0, 0), Vec3(-3, 0, 1), Vec3(0, 0, 3), Vec3(-1.3f, 0, -1.3f), Vec3(1.3f, 0, 1.3f)}) {
        PixelPos q = pixelOf(cam, p, lit);
        EXPECT_LT(distance(meanAround(lit, q.x, q.y, 1), meanAround(dark, q.x, q.y, 1)), 0.03f)
            << "light outside the projector at (" << p.x << ", " << p.z << ")";
    }

    // Farther from the projector, the falloff dims the light.
    u.proj->transform()->setPosition({0, 2.6f, 0});
    u.project();
    Image high = draw(u.frame);
    EXPECT_LT(meanAround(high, below.x, below.y, 2).r, c.r - 0.1f) << "no falloff with distance";
}

TEST_F(RenderEffects, UnderglowSkipsIgnoredLayers) {
    Underglow u;
    u.project();
    MaterialPtr dark = std::make_shared<Material>(ShaderKind::Standard);
    dark->setColor(Color(0.1f, 0.1f, 0.1f));
    DrawItem onLot{u.box.get(), 0, dark.get(), at({-0.5f, 0.3f, 0})};
    DrawItem ignored = onLot;
    ignored.world = at({0.5f, 0.3f, 0});
    ignored.layer = 1 << 3;
    u.frame.items.push_back(onLot);
    u.frame.items.push_back(ignored);
    Image img = draw(u.frame);
    savePngFile(testing::shotPath("underglow_layers.png"), img, false);
    const CameraView& cam = u.frame.cameras[0];
    PixelPos a = pixelOf(cam, {-0.5f, 0.6f, 0}, img), b = pixelOf(cam, {0.5f, 0.6f, 0}, img);
    Color topA = meanAround(img, a.x, a.y, 1), topB = meanAround(img, b.x, b.y, 1);
    EXPECT_GT(topA.r, topA.g + 0.2f) << "a box on an ordinary layer takes the light";
    EXPECT_LT(topB.r, topB.g + 0.05f) << "a box on an ignored layer stays unlit";
}

// Flares over a black background, seen by a camera at the origin looking along +Z.
struct FlareScene {
    RenderFrame frame;
    MeshPtr quad = meshes::quad(1.0f);
    MaterialPtr black = std::make_shared<Material>(ShaderKind::Unlit);
    CameraView cam = testing::perspectiveCamera({0, 0, 0}, {0, 0, 1}, float(W) / H);

    explicit FlareScene(Vec3 light) {
        black->setColor(Color::black());
        cam.clear = ClearMode::SolidColor;
        cam.background = Color::black();
        frame.cameras.push_back(cam);
        FlareItem f;
        f.position = light;
        f.color = Color(1, 0.9f, 0.8f);
        f.size = 0.25f;
        frame.flares.push_back(f);
    }
    // The light's place on screen and its mirror image through the centre.
    PixelPos light(const Image& img) const { return pixelOf(cam, frame.flares[0].position, img); }
    PixelPos mirror(const Image& img) const {
        PixelPos p = light(img);
        return {img.width - 1 - p.x, img.height - 1 - p.y};
    }
    // An opaque black card in front of the light, covering it from `fromX` leftwards.
    void cover(float width, float right) {
        const Vec3 l = frame.flares[0].position;
        Vec3 centre(right - width * 0.5f, l.y, l.z * 0.5f);
        frame.items.push_back({quad.get(), 0, black.get(), at(centre, {width, 3, 1})});
    }
};

TEST_F(RenderEffects, LensFlareHasGhostsAndDimsAsItIsCovered) {
    const Vec3 light(3.0f, 2.0f, 10.0f);
    FlareScene open(light);
    Image img = draw(open.frame);
    savePngFile(testing::shotPath("flare.png"), img, false);
    PixelPos l = open.light(img), m = open.mirror(img);
    EXPECT_GT(luminance(meanAround(img, l.x, l.y, 1)), 0.6f) << "no glow at the light";
    const float ghost = luminance(meanAround(img, m.x, m.y, 3));
    EXPECT_GT(ghost, 0.02f) << "no ghost at the light's mirror image";
    // Off the flare's axis, far from the light, the screen stays black.
    EXPECT_LT(luminance(meanAround(img, m.x, l.y, 3)), 0.01f);

    // A card over the left half of the light: the flare dims, but does not vanish.
    // The card sits halfway to the light, so its edge must pass through the light's line of sight.
    FlareScene half(light);
    half.cover(4.0f, light.x * 0.5f);
    Image halfImg = draw(half.frame);
    savePngFile(testing::shotPath("flare_half.png"), halfImg, false);
    const float halfGhost = luminance(meanAround(halfImg, m.x, m.y, 3));
    EXPECT_GT(halfGhost, ghost * 0.25f);
    EXPECT_LT(halfGhost, ghost * 0.75f);

    FlareScene hidden(light);
    hidden.cover(8.0f, light.x * 0.5f + 2.0f);
    Image hiddenImg = draw(hidden.frame);
    EXPECT_LT(luminance(meanAround(hiddenImg, m.x, m.y, 3)), 0.004f) << "a covered light still flares";
    EXPECT_LT(luminance(meanAround(hiddenImg, l.x - 30, l.y, 3)), 0.004f);

    // Brightness zero draws nothing; a light behind the camera draws nothing.
    FlareScene off(light);
    off.frame.flares[0].brightness = 0;
    EXPECT_LT(luminance(meanAround(draw(off.frame), l.x, l.y, 2)), 0.004f);
    FlareScene behind({3, 2, -10});
    Image behindImg = draw(behind.frame);
    EXPECT_LT(luminance(meanAround(behindImg, W / 2, H / 2, 40)), 0.004f);
}

TEST_F(RenderEffects, SunFlareShowsOnlyAgainstTheSky) {
    FlareScene sun({0.3f, 0.2f, 1.0f});
    sun.frame.flares[0].directional = true;
    Image img = draw(sun.frame);
    PixelPos l = sun.light(img);
    EXPECT_GT(luminance(meanAround(img, l.x, l.y, 1)), 0.6f);
    // Any surface in front of it, however far, hides the sun.
    sun.frame.items.push_back({sun.quad.get(), 0, sun.black.get(), at({0, 0, 400}, {2000, 2000, 1})});
    Image blocked = draw(sun.frame);
    EXPECT_LT(luminance(meanAround(blocked, l.x, l.y, 1)), 0.004f);
}

// Low sun ahead of the camera, over a ground plane, with a tall box beside it.
struct ShaftScene {
    MeshPtr ground = meshes::plane(200.0f, 1, 20.0f);
    MeshPtr box = meshes::cube(1.0f);
    MaterialPtr grey = std::make_shared<Material>();
    RenderFrame frame;

    explicit ShaftScene(Vec3 sunTravels) {
        grey->setColor(Color(0.4f, 0.4f, 0.4f));
        LightData sun;
        sun.type = LightType::Directional;
        sun.direction = sunTravels.normalized();
        sun.intensity = 1.2f;
        frame.lights.push_back(sun);
        frame.items.push_back({ground.get(), 0, grey.get(), at({0, 0, 0})});
        frame.items.push_back({box.get(), 0, grey.get(), at({-6, 4, 30}, {4, 8, 4})});
        frame.cameras.push_back(testing::perspectiveCamera({0, 2, 0}, {0, 4, 20}, float(W) / H));
    }
};

TEST_F(RenderEffects, SunShaftsBrightenAroundTheSunOnlyWhenItIsInView) {
    ShaftScene s(Vec3(0, -0.25f, -1)); // the sun ahead, low
    Image off = draw(s.frame);
    s.frame.cameras[0].post.sunShafts = true;
    s.frame.cameras[0].post.sunShaftIntensity = 1.0f;
    Image on = draw(s.frame);
    savePngFile(testing::shotPath("shafts.png"), on, false);
    const CameraView& cam = s.frame.cameras[0];
    PixelPos sun = pixelOf(cam, cam.position + Vec3(0, 0.25f, 1).normalized() * 200.0f, on);
    ASSERT_TRUE(sun.x > 0 && sun.x < W && sun.y > 0 && sun.y < H) << "the sun should be in view";
    // Near the sun, in the sky and on the ground below it, the shafts add light.
    for (int dy : {-25, 25}) {
        float gain = luminance(meanAround(on, sun.x, sun.y + dy, 3)) -
                     luminance(meanAround(off, sun.x, sun.y + dy, 3));
        EXPECT_GT(gain, 0.03f) << "no shafts " << dy << " px from the sun";
    }
    // Far from the sun, in the bottom corner, nothing changes.
    EXPECT_NEAR(luminance(meanAround(on, 8, H - 8, 3)), luminance(meanAround(off, 8, H - 8, 3)), 0.01f);
    // The box between the eye and the sky beside the sun leaves a darker ray behind it,
    // against the open side at the same distance from the sun.
    PixelPos box = pixelOf(cam, {-6, 4, 30}, on);
    auto gain = [&](int x, int y) {
        return luminance(meanAround(on, x, y, 2)) - luminance(meanAround(off, x, y, 2));
    };
    const int bx = box.x - 30, by = box.y; // sky just beyond the box, seen from the sun
    const int ox = 2 * sun.x - bx;         // its mirror on the open side
    EXPECT_LT(gain(bx, by), gain(ox, by) * 0.7f) << "the shafts pass through the box";

    // With the sun behind the camera the effect adds nothing at all.
    ShaftScene back(Vec3(0, -0.25f, 1));
    Image backOff = draw(back.frame);
    back.frame.cameras[0].post.sunShafts = true;
    Image backOn = draw(back.frame);
    float worst = 0;
    for (int y = 4; y < H; y += 12)
        for (int x = 4; x < W; x += 12)
            worst = std::max(worst, distance(backOn.pixel(x, y), backOff.pixel(x, y)));
    EXPECT_LT(worst, 0.02f);
}

TEST_F(RenderEffects, DepthOnlyCameraDrawsOverTheOneBelow) {
    MeshPtr box = meshes::cube(1.0f);
    auto red = std::make_shared<Material>(ShaderKind::Unlit),
         green = std::make_shared<Material>(ShaderKind::Unlit);
    red->setColor(Color(1, 0, 0));
    green->setColor(Color(0, 1, 0));
    RenderFrame f;
    DrawItem near{box.get(), 0, red.get(), at({0, 0, 5}, {2, 2, 2})};
    DrawItem far{box.get(), 0, green.get(), at({0, 0, 12}, {2, 2, 2})};
    near.layer = 1;
    far.layer = 2; // behind the red box in the world, but on the overlay camera's layer
    f.items = {near, far};
    CameraView world = testing::perspectiveCamera({0, 0, 0}, {0, 0, 1}, float(W) / H);
    world.cullingMask = 1;
    world.depth = 0;
    CameraView overlay = world;
    overlay.cullingMask = 2;
    overlay.depth = 1;
    overlay.clear = ClearMode::DepthOnly;
    overlay.viewport = Rect{0.5f, 0, 0.5f, 1}; // right half only
    f.cameras = {overlay, world};              // listed out of order: depth decides
    Image img = draw(f);
    savePngFile(testing::shotPath("layered.png"), img, false);

    // Left half: only the world camera, so the red box and the sky.
    Color left = meanAround(img, W / 2 - 4, H / 2, 1);
    EXPECT_GT(left.r, 0.8f);
    EXPECT_LT(left.g, 0.2f);
    EXPECT_GT(img.pixel(8, 8).b, img.pixel(8, 8).r) << "the sky stays where the overlay does not draw";
    // Right half: the overlay's green box covers the red one, its own view centred on its half.
    Color right = meanAround(img, 3 * W / 4, H / 2, 1);
    EXPECT_GT(right.g, 0.8f);
    EXPECT_LT(right.r, 0.2f);
    // Around the green box in the right half, the world camera's picture shows through.
    Color keep = img.pixel(W - 8, 8);
    EXPECT_GT(keep.b, keep.r) << "the depth-only camera erased the picture below it";
    EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(RenderEffects, CameraPaintedOverIsCulledButNotDrawn) {
    MeshPtr box = meshes::cube(1.0f);
    auto red = std::make_shared<Material>(ShaderKind::Unlit),
         blue = std::make_shared<Material>(ShaderKind::Unlit);
    red->setColor(Color(1, 0, 0));
    blue->setColor(Color(0, 0, 1));
    DrawItem seenBelow{box.get(), 0, red.get(), at({0, 0, 5}, {2, 2, 2})};
    DrawItem seenOnTop{box.get(), 0, blue.get(), at({0, 0, 5}, {2, 2, 2})};
    seenBelow.layer = 1;
    seenOnTop.layer = 2;
    CameraView below = testing::perspectiveCamera({0, 0, 0}, {0, 0, 1}, float(W) / H);
    below.cullingMask = 1;
    CameraView top = below;
    top.cullingMask = 2;
    top.depth = 1;

    struct Case {
        const char* name;
        ClearMode topClear;
        Rect topViewport;
        bool belowDrawn;
    };
    const Case cases[] = {
        {"sky over the whole screen", ClearMode::Sky, Rect{0, 0, 1, 1}, false},
        {"solid colour over the whole screen", ClearMode::SolidColor, Rect{0, 0, 1, 1}, false},
        {"sky over half", ClearMode::Sky, Rect{0.5f, 0, 0.5f, 1}, true},
        {"depth only over the whole screen", ClearMode::DepthOnly, Rect{0, 0, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f;
        f.items = {seenBelow, seenOnTop};
        CameraView t = top;
        t.clear = c.topClear;
        t.viewport = c.topViewport;
        RenderFrame alone;
        alone.items = f.items;
        alone.cameras = {t};
        const Image topAlone = draw(alone);
        const int topCalls = renderer->stats().drawCalls;
        f.cameras = {t, below};
        const Image img = draw(f);
        EXPECT_EQ(renderer->stats().cameras, 2);
        // The red box is only on the lower camera's layer: it counts as seen either way.
        ASSERT_EQ(f.visible.size(), 2u);
        EXPECT_EQ(f.visible[0], 1);
        EXPECT_EQ(f.visible[1], 1);
        if (c.belowDrawn) {
            EXPECT_GT(renderer->stats().drawCalls, topCalls);
        } else {
            EXPECT_EQ(renderer->stats().drawCalls, topCalls);
            EXPECT_EQ(img.pixels, topAlone.pixels) << "the picture is the top camera's alone";
        }
    }
    // A render-texture camera is never skipped for a screen camera over it.
    RenderFrame alone, f;
    alone.items = f.items = {seenBelow, seenOnTop};
    alone.cameras = {top};
    draw(alone);
    const int topCalls = renderer->stats().drawCalls;
    CameraView toTexture = below;
    toTexture.target = Texture::renderTarget(32, 32);
    f.cameras = {top, toTexture};
    draw(f);
    EXPECT_GT(renderer->stats().drawCalls, topCalls);
}

TEST_F(RenderEffects, GroundBelowTheHorizonFadesIntoHazeWithDistance) {
    // No geometry at all: the sky's lower half stands in for the ground beyond the scene.
    auto skyOnly = [&](float eye) {
        RenderFrame f;
        f.cameras.push_back(testing::perspectiveCamera({0, eye, 0}, {0, eye, 10}, float(W) / H));
        return f;
    };
    RenderFrame low = skyOnly(2.0f), high = skyOnly(150.0f);
    Image lowImg = draw(low), highImg = draw(high);
    savePngFile(testing::shotPath("haze_low.png"), lowImg, false);
    const SkySettings sky;
    // Just under the horizon the ground has faded into the horizon colour.
    EXPECT_LT(distance(lowImg.pixel(W / 2, H / 2 + 2), sky.horizon), 0.08f);
    // Looking down steeply from near the ground, it is the ground colour.
    EXPECT_LT(distance(lowImg.pixel(W / 2, H - 3), sky.ground), 0.05f);
    // From high up the same direction looks much further: hazier.
    EXPECT_LT(distance(highImg.pixel(W / 2, H - 3), sky.horizon),
              distance(lowImg.pixel(W / 2, H - 3), sky.horizon) * 0.5f);
    // The band brightens steadily towards the horizon: no step a player would read as a wall.
    // Here one pixel is a quarter of a degree.
    float worstStep = 0;
    for (int y = H / 2 + 2; y < H - 1; ++y)
        worstStep = std::max(worstStep, distance(lowImg.pixel(W / 2, y), lowImg.pixel(W / 2, y + 1)));
    EXPECT_LT(worstStep, 0.07f);

    // Surfaces sink into the same haze: a far red wall is paler than a near one of the same on-screen size.
    MeshPtr quad = meshes::quad(1.0f);
    auto red = std::make_shared<Material>();
    red->setColor(Color(0.8f, 0.05f, 0.05f));
    auto wall = [&](float dist, float hazeDistance) {
        RenderFrame f = skyOnly(2.0f);
        f.sky.hazeDistance = hazeDistance;
        f.ambient = Color(1, 1, 1);
        f.items.push_back({quad.get(), 0, red.get(), at({0, 2, dist}, Vec3::one() * (dist * 0.3f))});
        return draw(f).pixel(W / 2, H / 2);
    };
    Color nearWall = wall(8, 160), farWall = wall(300, 160), farClear = wall(300, 0);
    EXPECT_LT(distance(farWall, sky.horizon), distance(nearWall, sky.horizon) - 0.2f);
    EXPECT_LT(distance(farClear, nearWall), 0.05f) << "haze distance 0 keeps surfaces clear";
}

} // namespace
} // namespace eng
