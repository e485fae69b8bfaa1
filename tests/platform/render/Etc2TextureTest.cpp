// The ETC2 encoder's blocks, decoded by the GL driver (texelFetch into a
// render target, read back), against the pictures they came from; and the
// renderer's upload and byte count for them.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <random>

#include "Etc2Encoder.h"
#include "platform/geometry/Mesh.h"
#include "platform/image/Mipmap.h"
#include "platform/render/Material.h"
#include "platform/render/OffscreenGl.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace eng {
namespace {

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Level `level` of `blocks` as GL decodes it, rows bottom first like the blocks.
Image decodeOnGpu(const CompressedImage& blocks, int level) {
    const CompressedImage::Level& l = blocks.levels[size_t(level)];
    static GLuint program = [] {
        GLuint p = glCreateProgram();
        glAttachShader(p, compile(GL_VERTEX_SHADER,
                                  "#version 300 es\n"
                                  "void main() {\n"
                                  "  vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;\n"
                                  "  gl_Position = vec4(p, 0.0, 1.0);\n"
                                  "}\n"));
        glAttachShader(p, compile(GL_FRAGMENT_SHADER,
                                  "#version 300 es\n"
                                  "precision highp float;\n"
                                  "uniform highp sampler2D blocks;\n"
                                  "uniform int level;\n"
                                  "out vec4 colour;\n"
                                  "void main() {\n"
                                  "  colour = texelFetch(blocks, ivec2(gl_FragCoord.xy), level);\n"
                                  "}\n"));
        glLinkProgram(p);
        return p;
    }();
    GLuint tex = 0, target = 0, fbo = 0, vao = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    for (size_t i = 0; i < blocks.levels.size(); ++i) {
        const CompressedImage::Level& m = blocks.levels[i];
        glCompressedTexImage2D(GL_TEXTURE_2D, GLint(i), blocks.format, m.width, m.height, 0, GLsizei(m.size),
                               blocks.data.data() + m.offset);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(blocks.levels.size()) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the driver refused the blocks";
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, l.width, l.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "blocks"), 0);
    glUniform1i(glGetUniformLocation(program, "level"), level);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Image out(l.width, l.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, l.width, l.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &tex);
    return out;
}

// Peak signal to noise over the colour channels (and alpha when asked), in dB.
double psnr(const Image& a, const Image& b, bool withAlpha) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (i % 4 == 3 && !withAlpha)
            continue;
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        sum += d * d;
        ++n;
    }
    return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

Image upsideDown(Image img) {
    img.flipVertically();
    return img;
}

Image picture(const char* kind, int w, int h) {
    Image img(w, h);
    std::mt19937 random(7);
    const std::string k = kind;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.row(y) + size_t(x) * 4;
            int r = 0, g = 0, b = 0, a = 255;
            if (k == "gradient") {
                r = x * 255 / (w - 1), g = y * 255 / (h - 1), b = 255 - (x + y) * 255 / (w + h - 2);
            } else if (k == "grain") {
                // Asphalt-like: a grey with fine bright and dark grains.
                const int v = int(random() % 61) - 30;
                r = 92 + v, g = 94 + v, b = 99 + v + int(random() % 7);
            } else if (k == "noise") {
                r = int(random() & 255), g = int(random() & 255), b = int(random() & 255);
            } else if (k == "edges") {
                // Stripes and a diagonal in saturated colours, edges inside blocks.
                const bool stripe = (x / 3) % 2 == 0, above = x > y;
                r = stripe ? 230 : 20, g = above ? 200 : 40, b = (x + y) % 7 < 3 ? 250 : 10;
            } else if (k == "alpha") {
                const double dx = x - w / 2.0, dy = y - h / 2.0;
                const double d = std::sqrt(dx * dx + dy * dy) / (w / 2.0);
                r = 240, g = 120 + (x * 100) / w, b = 30;
                a = std::clamp(int(255 * (1.2 - d)), 0, 255);
                if ((x / 8 + y / 8) % 2 == 0 && d < 0.4)
                    a = 0; // holes with hard edges, as decals have
            } else if (k == "plain") {
                r = 90, g = 140, b = 200;
            }
            p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(a);
        }
    return img;
}

class Etc2Gl : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::offscreenWindow())
            GTEST_SKIP() << "no off-screen GL on this machine";
    }
};

// Each 4x2 half of every block painted its mean colour: the most a block
// with one colour a half can do without ETC's intensity steps.
Image halfMeans(const Image& src) {
    Image out = src;
    for (int by = 0; by < src.height; by += 2)
        for (int bx = 0; bx < src.width; bx += 4) {
            int sum[4] = {0, 0, 0, 0}, n = 0;
            for (int y = by; y < std::min(by + 2, src.height); ++y)
                for (int x = bx; x < std::min(bx + 4, src.width); ++x, ++n)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src.row(y)[x * 4 + c];
            for (int y = by; y < std::min(by + 2, src.height); ++y)
                for (int x = bx; x < std::min(bx + 4, src.width); ++x)
                    for (int c = 0; c < 4; ++c)
                        out.row(y)[x * 4 + c] = uint8_t((sum[c] + n / 2) / n);
        }
    return out;
}

TEST_F(Etc2Gl, DecodedBlocksStayCloseToTheirPictures) {
    struct Case {
        const char* kind;
        int w, h;
        bool alpha;
        double minPsnr; // dB, colour (and alpha when it is on)
    };
    // Bounds a little under what the encoder reaches. Colour noise and
    // edges between unrelated colours inside a block are what ETC does worst
    // (one colour a half, brighter or darker); there it must still beat the
    // mean colour of each half.
    const Case cases[] = {
        {"plain", 16, 16, false, 45.0},    {"gradient", 64, 64, false, 44.0}, {"grain", 64, 64, false, 32.0},
        {"gradient", 37, 21, false, 44.0}, {"alpha", 64, 64, true, 42.0},     {"alpha", 30, 18, true, 40.0},
        {"noise", 32, 32, false, 0.0},     {"edges", 48, 40, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        const Image src = picture(c.kind, c.w, c.h);
        const CompressedImage blocks = ktx::compressImage(src, c.alpha, false);
        ASSERT_EQ(blocks.levels.size(), 1u);
        EXPECT_EQ(blocks.format, c.alpha ? kGlEtc2Rgba8Eac : kGlEtc2Rgb8);
        EXPECT_EQ(blocks.data.size(), etc2LevelBytes(blocks.format, c.w, c.h));
        const Image back = upsideDown(decodeOnGpu(blocks, 0));
        const double db = psnr(src, back, c.alpha), flat = psnr(src, halfMeans(src), c.alpha);
        EXPECT_GE(db, c.minPsnr);
        if (flat < 99.0) // a plain picture is exact as one colour a half
            EXPECT_GT(db, flat + 0.5) << "no better than one colour a half";
        if (!c.alpha)
            for (size_t i = 3; i < back.pixels.size(); i += 4)
                ASSERT_EQ(back.pixels[i], 255) << "RGB blocks read back opaque";
        std::printf("  %s %dx%d: %.1f dB (one colour a half: %.1f dB)\n", c.kind, c.w, c.h, db, flat);
    }
}

TEST_F(Etc2Gl, TheGamesTexturesKeepTheirLook) {
    testing::useProjectAssets();
    struct Case {
        const char* path;
        double minPsnr;
    };
    // Bounds a little under what the encoder reaches on each.
    const Case cases[] = {
        {"textures/ground/ground_asphalt.png", 40.0}, {"textures/ground/ground_grass.png", 43.0},
        {"textures/places/gravel.png", 36.0},         {"textures/liveries/livery_03_flames.png", 38.0},
        {"textures/decals/decal_05.png", 48.0},       {"textures/windscreen/windscreen_02.png", 33.0},
        {"textures/plates/plate_00_euro.png", 34.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Image src;
        ASSERT_TRUE(loadPngFile(Files::assetPath(c.path), src, PngLimits::assets()));
        bool opaque = true;
        for (size_t i = 3; i < src.pixels.size(); i += 4)
            opaque = opaque && src.pixels[i] == 255;
        const Image back = upsideDown(decodeOnGpu(ktx::compressImage(src, !opaque, false, 2), 0));
        const double db = psnr(src, back, !opaque);
        EXPECT_GE(db, c.minPsnr);
        std::printf("  %s: %.1f dB%s\n", c.path, db, opaque ? "" : " (with alpha)");
    }
}

TEST_F(Etc2Gl, MipLevelsAreTheFilteredPicture) {
    const Image src = picture("gradient", 40, 24);
    const CompressedImage blocks = ktx::compressImage(src, false, true, 3);
    // 40x24, 20x12, 10x6, 5x3, 2x1, 1x1.
    ASSERT_EQ(blocks.levels.size(), 6u);
    EXPECT_EQ(blocks.levels.back().width, 1);
    EXPECT_EQ(blocks.levels.back().height, 1);
    // The last levels are a few pixels padded out to whole blocks, where a
    // steep colour ramp fits no block mode well.
    const double minPsnr[6] = {42, 37, 28, 18, 16, 16};
    Image expected = upsideDown(src);
    for (int level = 0; level < 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(psnr(expected, decodeOnGpu(blocks, level), false), minPsnr[level]);
        expected = halfSize(expected);
    }
    // The threads split the rows; the blocks are the same.
    EXPECT_EQ(ktx::compressImage(src, false, true, 1).data, blocks.data);
}

TEST_F(Etc2Gl, TheRendererDrawsBlocksTheRightWayUpAndCountsTheirBytes) {
    constexpr int W = 160, H = 120;
    auto renderer = testing::offscreenRenderer(W, H);
    ASSERT_NE(renderer, nullptr);
    // Red grows to the right, green downwards: a picture turned over shows at once.
    const Image src = picture("gradient", 64, 64);
    CompressedImage blocks = ktx::compressImage(src, false, true);
    const uint64_t blockBytes = blocks.gpuBytes();
    const TexturePtr fromBlocks = Texture::fromCompressed(std::move(blocks), "", "gradient");
    const TexturePtr fromPixels = Texture::fromImage(src, true);
    auto mat = std::make_shared<Material>(ShaderKind::Unlit);
    MeshPtr quad = meshes::quad(2.0f);
    RenderFrame f;
    f.items.push_back({quad.get(), 0, mat.get(), Mat4::identity()});
    CameraView cam;
    cam.view = Mat4::TRS({0, 0, -5}, Quat::identity(), Vec3::one()).inverse();
    cam.projection = Mat4::ortho(-1.0f * W / H, 1.0f * W / H, -1, 1, 0.1f, 20);
    cam.orthographic = true;
    cam.clear = ClearMode::SolidColor;
    f.cameras.push_back(cam);
    auto draw = [&](const TexturePtr& t) {
        mat->setMainTexture(t);
        renderer->render(f);
        return renderer->captureScreen();
    };
    const Image pixelsShot = draw(fromPixels);
    const uint64_t pixelBytes = renderer->stats().textureBytes;
    const Image blocksShot = draw(fromBlocks);
    const uint64_t bothBytes = renderer->stats().textureBytes;
    EXPECT_GE(psnr(pixelsShot, blocksShot, false), 35.0);
    EXPECT_EQ(bothBytes - pixelBytes, blockBytes);
    // 8 bytes a 4x4 block against 64 as RGBA8; the last levels take a whole block each.
    EXPECT_EQ(blockBytes, 2744u);
    EXPECT_GT(pixelBytes, 7 * blockBytes);
    savePngFile(testing::shotPath("etc2_quad_blocks.png"), blocksShot, false);
}

} // namespace
} // namespace eng
