// Lens flares, drawn over the composite where their light is not hidden.
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/GlRendererPasses.h"
#include "platform/render/RenderAssets.h"

namespace eng {

using namespace glpass;

namespace {

// Builds one atlas texture and one fixed vertex buffer for lens flares, then draws that whole
// buffer once for each flare the camera can show. ensureFlareResources makes both the first time a
// frame holds a flare and keeps them. drawFlares calls it, sets the shared state, and gives each
// light its clip position, size and colour through uniforms, so the vertices never change. The
// enum values index kSprites, so the two must stay in the same order.
enum FlareSprite { kGlow, kRing, kHex, kStar, kStreak, kSpriteCount };

// Where each sprite sits in the flare atlas (pixels) and the file it comes from.
struct SpriteSlot {
    // Sprites are copied without scaling, so w and h must equal the size of the image file.
    int x, y, w, h;
    const char* file;
};
// Every slot must lie inside these bounds, as the copies do not check them. The star ends at x =
// 384 + 128 = 512 and the streak at y = 128 + 32 = 160.
constexpr int kAtlasW = 512, kAtlasH = 160;
constexpr SpriteSlot kSprites[kSpriteCount] = {
    {0, 0, 128, 128, "textures/sprites/glow.png"},
    {128, 0, 128, 128, "textures/sprites/flare_ring.png"},
    {256, 0, 128, 128, "textures/sprites/flare_hex.png"},
    {384, 0, 128, 128, "textures/sprites/flare_star.png"},
    {0, 128, 256, 32, "textures/sprites/flare_streak.png"},
};

// One piece of a flare: `along` 0 is the light itself, 1 the screen centre,
// 2 the light's mirror image; sizes are half extents in flare sizes.
struct FlareElement {
    float along, w, h, strength;
    FlareSprite sprite;
    float r, g, b;
};
// Rows can be added or removed freely, because the vertex count is taken from the finished buffer:
// 9 rows of 6 corners make 54 vertices.
constexpr FlareElement kFlareElements[] = {
    {0.0f, 1.0f, 1.0f, 0.75f, kGlow, 1.0f, 1.0f, 1.0f},
    {0.0f, 0.6f, 0.6f, 0.9f, kStar, 1.0f, 1.0f, 1.0f},
    {0.0f, 2.6f, 0.14f, 0.55f, kStreak, 0.75f, 0.85f, 1.0f},
    {0.45f, 0.1f, 0.1f, 0.35f, kHex, 0.55f, 1.0f, 0.65f},
    {0.75f, 0.24f, 0.24f, 0.3f, kRing, 0.65f, 0.8f, 1.0f},
    {1.15f, 0.16f, 0.16f, 0.32f, kHex, 1.0f, 0.7f, 0.45f},
    {1.35f, 0.07f, 0.07f, 0.45f, kHex, 0.6f, 0.7f, 1.0f},
    {1.7f, 0.42f, 0.42f, 0.22f, kRing, 1.0f, 0.85f, 0.6f},
    {2.0f, 0.28f, 0.28f, 0.2f, kHex, 0.75f, 0.6f, 1.0f},
};
// Must equal the sum of the attribute sizes set up in ensureFlareResources: 2 + 2 + 4 + 3.
constexpr int kFlareVertexFloats = 11; // corner, uv, element, tint

// A soft round spot, for sprites the assets lack.
void fallbackSprite(Image& atlas, const SpriteSlot& s) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // Pixel centres map to -1..1 on each axis separately, so the wide streak slot gets an
            // ellipse instead of a circle.
            float u = (x + 0.5f) / s.w * 2 - 1, v = (y + 0.5f) / s.h * 2 - 1;
            // Alpha is 1 at the centre, (1 - 0.5)² = 0.25 halfway out and 0 from radius 1, so the
            // corners stay clear.
            float a = std::pow(mathf::clamp01(1.0f - std::sqrt(u * u + v * v)), 2.0f);
            atlas.setPixel(s.x + x, s.y + y, Color(1, 1, 1, a));
        }
}

} // namespace

bool GlRenderer::ensureFlareResources() {
    // The vertex array is made after the atlas, so it marks that setup has already run; later
    // calls only report whether there is an atlas.
    if (flareVao_)
        return flareAtlas_ != 0;
    Image atlas(kAtlasW, kAtlasH, Color(1, 1, 1, 0));
    for (const SpriteSlot& s : kSprites) {
        TexturePtr t = RenderAssets::texture(s.file);
        if (!t || t->image().width != s.w || t->image().height != s.h) {
            LOG_WARN("render: lens-flare sprite %s is missing or not %dx%d; using a plain spot", s.file, s.w,
                     s.h);
            fallbackSprite(atlas, s);
            continue;
        }
        for (int y = 0; y < s.h; ++y)
            std::memcpy(atlas.row(s.y + y) + s.x * 4, t->image().row(y), static_cast<size_t>(s.w) * 4);
    }
    glGenTextures(1, &flareAtlas_);
    glBindTexture(GL_TEXTURE_2D, flareAtlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Uploaded as stored: atlas row y is texture v = y / height.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasW, kAtlasH, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    std::vector<float> v;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const FlareElement& e : kFlareElements) {
        const SpriteSlot& s = kSprites[e.sprite];
        // Half a texel in so neighbours in the atlas never bleed in.
        const float u0 = (s.x + 0.5f) / kAtlasW, u1 = (s.x + s.w - 0.5f) / kAtlasW;
        const float v0 = (s.y + 0.5f) / kAtlasH, v1 = (s.y + s.h - 0.5f) / kAtlasH;
        for (const auto& c : corners) {
            // The lower corners take v1, the sprite's last row, because v grows downwards through
            // the stored image.
            const float row[kFlareVertexFloats] = {
                c[0], c[1], c[0] < 0 ? u0 : u1, c[1] < 0 ? v1 : v0, e.along, e.w, e.h, e.strength, e.r,
                e.g,  e.b};
            v.insert(v.end(), row, row + kFlareVertexFloats);
        }
    }
    flareVertices_ = static_cast<int>(v.size() / kFlareVertexFloats);
    glGenVertexArrays(1, &flareVao_);
    glGenBuffers(1, &flareVbo_);
    glBindVertexArray(flareVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flareVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kFlareVertexFloats * sizeof(float);
    // Attributes 0 to 3 start at bytes 0, 8, 16 and 32 of a 44-byte vertex.
    const int sizes[4] = {2, 2, 4, 3};
    size_t offset = 0;
    for (int a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += sizes[a] * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

// Draws into whatever framebuffer and viewport are bound. Depth comes in as a texture because the
// depth test is off here, and the method ends with depth testing on and blending off.
void GlRenderer::drawFlares(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                            GLuint depthTex) {
    // Setup binds textures of its own, so it has to run before the binds below.
    if (frame.flares.empty() || !ensureFlareResources())
        return;
    const Program& p = program(Prog::Flare);
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE0 + kUnitDepth);
    glBindTexture(GL_TEXTURE_2D, depthTex);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D, flareAtlas_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(flareVao_);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const float aspect = vp[3] > 0 ? static_cast<float>(vp[2]) / vp[3] : 1.0f;
    // Coverage taps span 4 % of the view's height around the light.
    glUniform2f(p.loc[uTexel], 0.01f / aspect, 0.01f);
    for (const FlareItem& f : frame.flares) {
        if (f.brightness <= 0 || !(f.layer & cam.cullingMask))
            continue;
        // For a directional light the position is a direction towards it. The point is put half
        // the far distance away, so a far clip of 1000 gives 500 units.
        Vec4 c = f.directional
                     ? viewProj * Vec4(cam.position + f.position.normalized() * cam.farClip * 0.5f, 1.0f)
                     : viewProj * Vec4(f.position, 1.0f);
        // Behind the camera the divide by w would mirror the flare onto the screen.
        if (c.w <= 0)
            continue;
        // Brightness enlarges the flare up to 4 times, while its alpha factor stops at 1:
        // brightness 2.5 draws 2.5 times the size at full alpha, 0.5 half the size at half alpha.
        const float size = f.size * std::min(f.brightness, 4.0f);
        glUniform4f(p.loc[uCenter], c.x, c.y, c.z, c.w);
        // Dividing the width by the aspect keeps round sprites round on a wide view.
        glUniform2f(p.loc[uSize], size / aspect, size);
        glUniform1i(p.loc[uDirectional], f.directional ? 1 : 0);
        const float b = mathf::clamp01(f.brightness);
        glUniform4f(p.loc[uColor], f.color.r, f.color.g, f.color.b, f.color.a * b);
        glDrawArrays(GL_TRIANGLES, 0, flareVertices_);
        stats_.drawCalls++;
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

} // namespace eng
