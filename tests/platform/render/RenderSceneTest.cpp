#include <gtest/gtest.h>

#include "platform/render/OffscreenGl.h"

namespace eng {
namespace {

using testing::luminance;

constexpr int W = 320, H = 240;

Mat4 at(Vec3 p, Vec3 s = Vec3::one(), Quat r = Quat::identity()) {
    return Mat4::TRS(p, r, s);
}

// Sky, a lit ground, a red box casting a shadow towards the camera's right.
struct Scene {
    MeshPtr ground = meshes::plane(60.0f, 1, 12.0f);
    MeshPtr box = meshes::cube(1.0f);
    MaterialPtr groundMat = std::make_shared<Material>(ShaderKind::Standard, "ground");
    MaterialPtr red = std::make_shared<Material>(ShaderKind::Standard, "red");
    RenderFrame frame;

    Scene() {
        groundMat->setColor(Color(0.55f, 0.56f, 0.52f));
        groundMat->setFloat("_Glossiness", 0.1f);
        red->setColor(Color(0.85f, 0.05f, 0.05f));
        red->setFloat("_Glossiness", 0.4f);
        LightData sun;
        sun.type = LightType::Directional;
        sun.direction =
            Vec3(0.5f, -0.6f, 0.6f).normalized(); // towards +X and +Z: the shadow falls right and away
        sun.color = Color(1.0f, 0.96f, 0.9f);
        sun.intensity = 1.2f;
        sun.shadows = true;
        frame.lights.push_back(sun);
        frame.items.push_back({ground.get(), 0, groundMat.get(), at({0, 0, 0})});
        frame.items.push_back({box.get(), 0, red.get(), at({0, 1.0f, 0}, {2, 2, 2})});
        frame.cameras.push_back(testing::perspectiveCamera({0, 3.5f, -9}, {0, 0.8f, 0}, float(W) / H));
    }
};

class RenderScene : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = testing::offscreenRenderer(W, H);
        if (!renderer)
            GTEST_SKIP() << "no off-screen GL on this machine";
        renderer->setQuality(3);
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderScene, SkyAboveLitGroundBelowRedBoxAndItsShadow) {
    Scene s;
    renderer->render(s.frame);
    Image img = renderer->captureScreen();
    ASSERT_EQ(img.width, W);
    savePngFile(testing::shotPath("scene.png"), img, false);

    // Sky: top rows are bright and blue-leaning.
    Color sky = img.pixel(W / 2, 4);
    EXPECT_GT(sky.b, sky.r) << "sky should be blue";
    EXPECT_GT(luminance(sky), 0.35f);
    // Ground near the bottom: lit, neutral, well above black.
    Color ground = img.pixel(W / 8, H - 6);
    EXPECT_GT(luminance(ground), 0.35f) << "ground is too dark";
    EXPECT_NEAR(ground.r, ground.g, 0.12f);
    // The box in the middle is red.
    Color box = img.pixel(W / 2, H / 2);
    EXPECT_GT(box.r, 0.35f);
    EXPECT_GT(box.r, 2.5f * box.g) << "red material is not red";
    EXPECT_GT(box.r, 2.5f * box.b);

    // The shadow: a ground point whose way to the sun passes through the box, against its mirror image.
    const CameraView& c = s.frame.cameras[0];
    auto screenOf = [&](Vec3 p) {
        Vec3 n = (c.projection * c.view).multiplyPoint(p);
        return img.pixelFromBottom(int((n.x * 0.5f + 0.5f) * W), int((n.y * 0.5f + 0.5f) * H));
    };
    float shadowed = luminance(screenOf({1.8f, 0, 2.0f})), lit = luminance(screenOf({-1.8f, 0, 2.0f}));
    EXPECT_LT(shadowed, lit * 0.6f) << "no shadow cast by the box";
    EXPECT_GT(shadowed, 0.08f) << "shadows are black: no ambient light";

    EXPECT_EQ(s.frame.visible.size(), 2u);
    EXPECT_TRUE(s.frame.visible[0] && s.frame.visible[1]);
}

TEST_F(RenderScene, OpenGroundIsEvenAndAsBrightAsWithoutShadows) {
    // Away from any caster, shadowed quality levels must light the ground exactly like the unshadowed one:
    // no acne pattern and no overall darkening from the ground shadowing itself. A low sun is the hard case.
    auto measure = [&](int level, float& lo, float& hi) {
        renderer->setQuality(level);
        Scene s;
        s.frame.items.pop_back(); // no box
        s.frame.lights[0].direction = Vec3(0.6f, -0.35f, 0.7f).normalized();
        renderer->render(s.frame);
        Image img = renderer->captureScreen();
        float sum = 0;
        int n = 0;
        lo = 1;
        hi = 0;
        for (int y = H / 2 + 10; y < H - 4; y += 3)
            for (int x = 20; x < W - 20; x += 3) {
                float l = luminance(img.pixel(x, y));
                lo = std::min(lo, l);
                hi = std::max(hi, l);
                sum += l;
                ++n;
            }
        return sum / n;
    };
    float lo, hi;
    const float reference = measure(0, lo, hi);
    for (int level : {1, 2, 3, 4}) {
        float mean = measure(level, lo, hi);
        EXPECT_NEAR(mean, reference, 0.015f)
            << "quality " << level << ": open ground darker than without shadows";
        EXPECT_LT(hi - lo, 0.12f) << "quality " << level << ": uneven open ground (shadow acne?)";
    }
}

TEST_F(RenderScene, TextureOffsetMovesTheTexture) {
    // Left half black, right half white, seen straight on through an orthographic camera.
    Image half(64, 64, Color::black());
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            half.setPixel(x, y, Color::white());
    auto tex = Texture::fromImage(half, false);
    tex->filter = TextureFilter::Point;
    auto mat = std::make_shared<Material>(ShaderKind::Unlit);
    mat->setMainTexture(tex);
    MeshPtr quad = meshes::quad(2.0f);

    RenderFrame f;
    f.items.push_back({quad.get(), 0, mat.get(), Mat4::identity()});
    CameraView cam;
    cam.view = Mat4::TRS({0, 0, -5}, Quat::identity(), Vec3::one()).inverse();
    cam.projection = Mat4::ortho(-1.0f * W / H, 1.0f * W / H, -1, 1, 0.1f, 20);
    cam.orthographic = true;
    cam.clear = ClearMode::SolidColor;
    cam.background = Color(0.5f, 0, 0.5f);
    f.cameras.push_back(cam);

    auto sample = [&](int x) { return renderer->captureScreen().pixel(x, H / 2); };
    const int quarter = W / 2 - H / 4, threeQuarter = W / 2 + H / 4; // a quarter of the quad from each side
    renderer->render(f);
    EXPECT_LT(luminance(sample(quarter)), 0.1f);
    EXPECT_GT(luminance(sample(threeQuarter)), 0.9f);
    savePngFile(testing::shotPath("offset_before.png"), renderer->captureScreen(), false);

    mat->setTextureOffset("_MainTex", {0.5f, 0});
    renderer->render(f);
    EXPECT_GT(luminance(sample(quarter)), 0.9f) << "offset 0.5 should bring the white half to the left";
    EXPECT_LT(luminance(sample(threeQuarter)), 0.1f);

    // Scale 2 repeats it: the left quarter of the quad is now the texture's right half.
    mat->setTextureOffset("_MainTex", {0, 0});
    mat->setTextureScale("_MainTex", {2, 1});
    renderer->render(f);
    EXPECT_GT(luminance(sample(W / 2 - H / 2 + 5 * H / 16)), 0.9f);
    EXPECT_LT(luminance(sample(W / 2 - H / 2 + 3 * H / 16)), 0.1f);

    // Texture v = 1 is the top of the image: the picture is not upside down.
    Image top(8, 8, Color::black());
    for (int x = 0; x < 8; ++x)
        top.setPixel(x, 0, Color::white()), top.setPixel(x, 1, Color::white());
    auto t2 = Texture::fromImage(top, false);
    t2->filter = TextureFilter::Point;
    mat->setMainTexture(t2);
    mat->setTextureScale("_MainTex", {1, 1});
    renderer->render(f);
    Image img = renderer->captureScreen();
    EXPECT_GT(luminance(img.pixel(W / 2, H / 2 - H / 2 + 10)), 0.9f);
    EXPECT_LT(luminance(img.pixel(W / 2, H / 2 + H / 2 - 10)), 0.1f);
}

TEST_F(RenderScene, RenderTextureHoldsWhatWasDrawnAndReadsBack) {
    auto rt = Texture::renderTarget(64, 32);
    auto blue = std::make_shared<Material>(ShaderKind::Unlit);
    blue->setColor(Color(0, 0, 1));
    MeshPtr quad = meshes::quad(1.0f);

    RenderFrame f;
    f.items.push_back({quad.get(), 0, blue.get(), at({0.5f, 0, 0})}); // right half of the target
    CameraView canvas;
    canvas.view = Mat4::TRS({0, 0, -5}, Quat::identity(), Vec3::one()).inverse();
    canvas.projection = Mat4::ortho(-1, 1, -0.5f, 0.5f, 0.1f, 20);
    canvas.orthographic = true;
    canvas.clear = ClearMode::SolidColor;
    canvas.background = Color(0, 1, 0, 1);
    canvas.target = rt;
    f.cameras.push_back(canvas);

    // A screen camera that shows the render texture on a quad, drawn in the same frame.
    auto shows = std::make_shared<Material>(ShaderKind::Unlit);
    shows->setMainTexture(rt);
    MeshPtr big = meshes::quad(2.0f);
    DrawItem onScreen{big.get(), 0, shows.get(), at({0, 0, 0})};
    onScreen.layer = 2;
    f.items.push_back(onScreen);
    f.items[0].layer = 1;
    CameraView screen = canvas;
    screen.target = nullptr;
    screen.projection = Mat4::ortho(-1, 1, -1, 1, 0.1f, 20);
    screen.cullingMask = 2;
    screen.clear = ClearMode::SolidColor;
    screen.background = Color::black();
    f.cameras.insert(f.cameras.begin(), screen); // listed first, yet the texture camera must run first
    f.cameras[1].cullingMask = 1;

    renderer->render(f);
    Image back = renderer->readPixels(rt.get(), 0, 0, 64, 32);
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 32);
    savePngFile(testing::shotPath("render_texture.png"), back, false);
    EXPECT_EQ(back.pixel(8, 16), Color(0, 1, 0, 1)); // cleared green on the left
    Color right = back.pixel(48, 16);
    EXPECT_NEAR(right.b, 1.0f, 0.02f); // the blue quad on the right
    EXPECT_NEAR(right.g, 0.0f, 0.02f);
    // A sub-rectangle from the bottom-left, rows top-down.
    Image part = renderer->readPixels(rt.get(), 40, 0, 8, 4);
    EXPECT_NEAR(part.pixel(4, 3).b, 1.0f, 0.02f);

    // The screen shows it: left green, right blue.
    Image scr = renderer->captureScreen();
    EXPECT_GT(scr.pixel(W / 4, H / 2).g, 0.9f);
    EXPECT_GT(scr.pixel(3 * W / 4, H / 2).b, 0.9f);

    // Flatten into an ordinary texture (what saving a painted livery does) and round-trip it as a PNG.
    auto flat = Texture::fromImage(back, false);
    std::vector<uint8_t> png = encodePng(flat->image(), false);
    Image decoded;
    ASSERT_TRUE(decodePng(png.data(), png.size(), decoded, PngLimits::untrusted()));
    EXPECT_EQ(decoded.pixel(48, 16), back.pixel(48, 16));
}

TEST_F(RenderScene, RepeatedObjectsAreInstanced) {
    // 300 objects from three meshes and two materials, with shadows.
    MeshPtr shapes[3] = {meshes::cube(0.8f), meshes::sphere(0.5f, 16, 10), meshes::cylinder(0.4f, 1.0f, 16)};
    MaterialPtr mats[2] = {std::make_shared<Material>(ShaderKind::Standard), std::make_shared<Material>()};
    mats[0]->setColor(Color(0.2f, 0.4f, 0.9f));
    mats[1]->setColor(Color(0.9f, 0.7f, 0.2f));
    Scene s;
    for (int i = 0; i < 300; ++i) {
        float x = float(i % 20) * 1.5f - 15.0f, z = float(i / 20) * 1.5f;
        s.frame.items.push_back({shapes[i % 3].get(), 0, mats[(i / 3) % 2].get(), at({x, 0.5f, z})});
    }
    renderer->render(s.frame);
    const RenderStats& st = renderer->stats();
    EXPECT_GT(st.shadowDrawCalls, 0);
    EXPECT_LE(st.drawCalls, 150) << "batching failed: " << st.drawCalls << " draw calls";
    EXPECT_GT(st.visibleItems, 100);
    savePngFile(testing::shotPath("instanced.png"), renderer->captureScreen(), false);
}

// The figures `print stats` and --log-stats show: triangles follow what is
// drawn, an instanced copy adds no draw, and GPU bytes come back when a mesh
// or texture goes.
TEST_F(RenderScene, StatsFollowWhatIsDrawnAndWhatIsHeld) {
    Scene s;
    renderer->render(s.frame);
    const RenderStats base = renderer->stats();
    EXPECT_GT(base.drawCalls, base.shadowDrawCalls);
    EXPECT_GT(base.shadowTriangles, 0);
    EXPECT_GT(base.stateChanges, 0);
    EXPECT_GE(base.bufferBytes, uint64_t(s.box->vertices().size() * 48 + s.box->indices().size() * 4));

    // Ten more boxes of the same mesh and material, casting no shadow.
    for (int i = 0; i < 10; ++i) {
        DrawItem it{s.box.get(), 0, s.red.get(), at({float(i) - 5.0f, 0.5f, 3.0f})};
        it.castShadows = false;
        s.frame.items.push_back(it);
    }
    renderer->render(s.frame);
    RenderStats st = renderer->stats();
    EXPECT_EQ(st.drawCalls, base.drawCalls) << "instanced copies cost a draw";
    EXPECT_EQ(st.triangles - base.triangles, 10 * int(s.box->indices().size() / 3));
    EXPECT_EQ(st.shadowTriangles, base.shadowTriangles);

    // A new mesh and a textured material in place of the last box (the same
    // number of instances, so the instance buffer keeps its size), then both released.
    const DrawItem lastBox = s.frame.items.back();
    MeshPtr ball = meshes::sphere(0.5f, 16, 10);
    Image img(64, 32);
    auto textured = std::make_shared<Material>(ShaderKind::Standard, "textured");
    textured->setTexture("_MainTex", Texture::fromImage(img));
    s.frame.items.back() = {ball.get(), 0, textured.get(), at({0, 2, 0})};
    s.frame.items.back().castShadows = false;
    renderer->render(s.frame);
    const RenderStats held = renderer->stats();
    const uint64_t ballBytes = ball->vertices().size() * 48 + ball->indices().size() * 4;
    EXPECT_EQ(held.bufferBytes - st.bufferBytes, ballBytes);
    EXPECT_GE(held.textureBytes - st.textureBytes, uint64_t(64 * 32 * 4));
    EXPECT_LE(held.textureBytes - st.textureBytes, uint64_t(64 * 32 * 4 * 2));
    s.frame.items.back() = lastBox;
    ball.reset();
    textured.reset();
    renderer->render(s.frame);
    EXPECT_EQ(renderer->stats().bufferBytes, st.bufferBytes);
    EXPECT_EQ(renderer->stats().textureBytes, st.textureBytes);
    EXPECT_NE(statsText(renderer->stats()).find("draws " + std::to_string(st.drawCalls) + " triangles "),
              std::string::npos);
}

TEST_F(RenderScene, LampsLightTheGroundAndPostEffectsSwitch) {
    Scene s;
    s.frame.lights.clear(); // night: only a red lamp
    s.frame.ambient = Color(0.05f, 0.05f, 0.06f);
    s.frame.items.pop_back();
    LightData lamp;
    lamp.type = LightType::Point;
    lamp.position = {-3, 0.6f, 0};
    lamp.color = Color(1, 0.1f, 0.05f);
    lamp.intensity = 3.0f;
    lamp.range = 5.0f;
    s.frame.lights.push_back(lamp);
    renderer->render(s.frame);
    Image img = renderer->captureScreen();
    savePngFile(testing::shotPath("lamp.png"), img, false);
    // Project the lamp's foot to find it on screen.
    const CameraView& c = s.frame.cameras[0];
    Vec3 ndc = (c.projection * c.view).multiplyPoint({-3, 0, 0});
    int px = int((ndc.x * 0.5f + 0.5f) * W), py = int((ndc.y * 0.5f + 0.5f) * H);
    Color near = img.pixelFromBottom(px, py);
    Color far = img.pixelFromBottom(W - 20, py);
    EXPECT_GT(near.r, far.r + 0.2f) << "the lamp does not light the ground under it";
    EXPECT_GT(near.r, near.g * 2.0f);

    // Bloom spreads a bright emissive object's light; off, the surroundings stay as they were.
    Scene b;
    auto glow = std::make_shared<Material>(ShaderKind::Standard);
    glow->setColor(Color::black());
    glow->setColor("_EmissionColor", Color(1, 1, 1));
    MeshPtr ball = meshes::sphere(0.5f);
    b.frame.items.push_back({ball.get(), 0, glow.get(), at({-2.5f, 1.2f, -2})});
    b.frame.cameras[0].post.bloom = false;
    renderer->render(b.frame);
    Image off = renderer->captureScreen();
    b.frame.cameras[0].post.bloom = true;
    b.frame.cameras[0].post.bloomIntensity = 1.0f;
    renderer->render(b.frame);
    Image on = renderer->captureScreen();
    savePngFile(testing::shotPath("bloom.png"), on, false);
    Vec3 bn = (c.projection * c.view).multiplyPoint({-2.5f, 1.2f, -2});
    int bx = int((bn.x * 0.5f + 0.5f) * W), by = int((bn.y * 0.5f + 0.5f) * H);
    const int ring = 22;
    EXPECT_GT(luminance(on.pixelFromBottom(bx + ring, by)),
              luminance(off.pixelFromBottom(bx + ring, by)) + 0.03f);

    // Blur behind a panel smears a sharp edge.
    b.frame.cameras[0].post.bloom = false;
    b.frame.cameras[0].post.blur = 1.0f;
    renderer->render(b.frame);
    Image blurred = renderer->captureScreen();
    savePngFile(testing::shotPath("blur.png"), blurred, false);
    auto contrast = [&](const Image& i) {
        return std::fabs(luminance(i.pixelFromBottom(bx, by)) - luminance(i.pixelFromBottom(bx - 40, by)));
    };
    float sharpEdge = contrast(off), blurEdge = contrast(blurred);
    EXPECT_LT(blurEdge, sharpEdge * 0.6f);
}

} // namespace
} // namespace eng
