#include "platform/render/GlRenderer.h"

#include "platform/render/GlCompile.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/RenderAssets.h"

namespace eng {

namespace {

constexpr int kInstanceFloats = 24; // mat4, tint, uv rect
constexpr GLuint kUnitMain = 0, kUnitShadow = 1, kUnitCube = 2, kUnitSecond = 3, kUnitDepth = 4,
                 kUnitCubeBlur = 5, kUnitUpload = 7;

const char* const kUniformNames[] = {
    "uViewProj",    "uMainST",         "uCameraPos",    "uSunDir",         "uSunColor",       "uAmbient",
    "uSkyZenith",   "uSkyHorizon",     "uSkyGround",    "uLightCount",     "uLightPos",       "uLightColor",
    "uLightDir",    "uShadowMap",      "uShadowMatrix", "uShadowParams",   "uPcfTaps",        "uCubeMap",
    "uHasCube",     "uReceiveShadows", "uColor",        "uEmission",       "uGlossiness",     "uMetallic",
    "uMainTex",     "uSecondTex",      "uSecondST",     "uHasSecond",      "uMainColor",      "uTargetColor",
    "uStartPos",    "uWaveOffset",     "uTint",         "uProjector",      "uIntensity",      "uProjectorDir",
    "uInvViewProj", "uSunTint",        "uSunSize",      "uSource",         "uTexel",          "uThreshold",
    "uStep",        "uDepth",          "uSunScreen",    "uAspect",         "uLength",         "uScene",
    "uBloom",       "uShafts",         "uBlurred",      "uBloomIntensity", "uShaftIntensity", "uShaftColor",
    "uBlur",        "uCenter",         "uSize",         "uDirectional",    "uCubeMapBlur",    "uHaze",
};
static_assert(sizeof(kUniformNames) / sizeof(kUniformNames[0]) == 60);

uint32_t nextRendererId() {
    static uint32_t id = 0;
    return ++id;
}
thread_local uint32_t tRendererId = 0;

Vec3 linear(Color c) {
    return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}

void uniformColor(GLint loc, Color c) {
    if (loc >= 0)
        glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void uniform3(GLint loc, const Vec3& v) {
    if (loc >= 0)
        glUniform3f(loc, v.x, v.y, v.z);
}

} // namespace

GlRenderer::GlRenderer(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    tRendererId = nextRendererId();
    // The copy program presents every frame; if it cannot be built GL is unusable here.
    ok_ = program(Prog::Copy).id != 0;
    if (!ok_)
        return;
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    auto solid = [](uint32_t rgba) {
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return t;
    };
    white_ = solid(0xFFFFFFFFu);
    black_ = solid(0xFF000000u);
    glGenTextures(1, &grayCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, grayCube_);
    const uint32_t gray = 0xFF808080u;
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     &gray);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ensurePresent();
    LOG_INFO("render: %s on %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; names die with it.
    tRendererId = 0;
}

GlRenderer::Program GlRenderer::link(const char* vs, const char* fs, const char* name) {
    Program p;
    std::memset(p.loc, -1, sizeof p.loc);
    GLuint v = compileGlShader(GL_VERTEX_SHADER, vs, name);
    GLuint f = compileGlShader(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f)
        return p;
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        LOG_ERROR("render: %s program failed to link: %s", name, log);
        glDeleteProgram(id);
        return p;
    }
    p.id = id;
    for (int i = 0; i < UCount; ++i)
        p.loc[i] = glGetUniformLocation(id, kUniformNames[i]);
    glUseProgram(id);
    auto unit = [&](U u, GLuint n) {
        if (p.loc[u] >= 0)
            glUniform1i(p.loc[u], static_cast<GLint>(n));
    };
    unit(uMainTex, kUnitMain);
    unit(uShadowMap, kUnitShadow);
    unit(uCubeMap, kUnitCube);
    unit(uSecondTex, kUnitSecond);
    unit(uSource, kUnitMain);
    unit(uScene, kUnitMain);
    unit(uBloom, kUnitSecond);
    unit(uShafts, kUnitShadow);
    unit(uBlurred, kUnitCube);
    unit(uDepth, kUnitDepth);
    unit(uCubeMapBlur, kUnitCubeBlur);
    return p;
}

const GlRenderer::Program& GlRenderer::program(Prog which) {
    const int i = static_cast<int>(which);
    if (programTried_[i])
        return programs_[i];
    // Compiled on first use: a scene pays only for what it draws, and start-up
    // does not wait for programs the first frame never needs.
    programTried_[i] = true;
    const auto t0 = std::chrono::steady_clock::now();
    struct Src {
        const char* vs;
        const char* fs;
        const char* name;
    };
    static const Src table[kProgramCount] = {
        {glsl::kMeshVertex, glsl::kStandardFragment, "Standard"},
        {glsl::kMeshVertex, glsl::kUnlitFragment, "Unlit"},
        {glsl::kMeshVertex, glsl::kGlassFragment, "Glass"},
        {glsl::kMeshVertex, glsl::kAdditiveFragment, "Additive"},
        {glsl::kMeshVertex, glsl::kSpriteFragment, "Sprite"},
        {glsl::kMeshVertex, glsl::kTextFragment, "Text"},
        {glsl::kMeshVertex, glsl::kProjectorFragment, "Projector"},
        {glsl::kMeshVertex, glsl::kShowroomBodyFragment, "ShowroomBody"},
        {glsl::kShadowVertex, glsl::kShadowFragment, "shadow"},
        {glsl::kFullscreenVertex, glsl::kSkyFragment, "sky"},
        {glsl::kFullscreenVertex, glsl::kCopyFragment, "copy"},
        {glsl::kFullscreenVertex, glsl::kBrightFragment, "bright"},
        {glsl::kFullscreenVertex, glsl::kBlurFragment, "blur"},
        {glsl::kFullscreenVertex, glsl::kShaftMaskFragment, "shaft mask"},
        {glsl::kFullscreenVertex, glsl::kShaftRadialFragment, "shaft radial"},
        {glsl::kFullscreenVertex, glsl::kCompositeFragment, "composite"},
        {glsl::kFlareVertex, glsl::kFlareFragment, "flare"},
    };
    const Src& src = table[i];
    if (i < kMeshPrograms) {
        std::string fs = std::string(glsl::kLightingHeader) + src.fs;
        programs_[i] = link(src.vs, fs.c_str(), src.name);
    } else {
        programs_[i] = link(src.vs, src.fs, src.name);
    }
    compileMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // A program that failed keeps id 0: its draws come out empty rather than crash.
    return programs_[i];
}

const GlRenderer::Program& GlRenderer::meshProgram(ShaderKind k) {
    const int i = static_cast<int>(k);
    return program(i >= 0 && i < kMeshPrograms ? static_cast<Prog>(i) : Prog::Standard);
}

void GlRenderer::releaseQueued() {
    for (const GpuHandle& h : GpuReleaseQueue::take()) {
        if (h.owner != tRendererId)
            continue;
        switch (h.kind) {
        case GpuHandle::Kind::Mesh:
            glDeleteVertexArrays(1, &h.names[0]);
            glDeleteBuffers(2, &h.names[1]);
            break;
        case GpuHandle::Kind::Texture:
            glDeleteTextures(1, &h.names[0]);
            break;
        case GpuHandle::Kind::RenderTarget:
            glDeleteTextures(1, &h.names[0]);
            glDeleteFramebuffers(1, &h.names[1]);
            glDeleteRenderbuffers(1, &h.names[2]);
            break;
        case GpuHandle::Kind::None:
            break;
        }
    }
}

void GlRenderer::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    ensurePresent();
}

void GlRenderer::ensurePresent() {
    if (presentFbo_ && presentW_ == width_ && presentH_ == height_)
        return;
    if (!presentFbo_) {
        glGenFramebuffers(1, &presentFbo_);
        glGenTextures(1, &presentTex_);
    }
    glBindTexture(GL_TEXTURE_2D, presentTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, presentTex_, 0);
    presentW_ = width_;
    presentH_ = height_;
}

void GlRenderer::ensureMesh(const Mesh& m) {
    GpuHandle& g = m.gpu();
    if (g.owner != tRendererId)
        g = GpuHandle{};
    if (g.kind == GpuHandle::Kind::Mesh && g.uploadedVersion == m.version())
        return;
    if (g.kind != GpuHandle::Kind::Mesh) {
        g.kind = GpuHandle::Kind::Mesh;
        g.owner = tRendererId;
        glGenVertexArrays(1, &g.names[0]);
        glGenBuffers(2, &g.names[1]);
    }
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    const auto& c = m.colors();
    std::vector<float> data(v.size() * 12);
    for (size_t i = 0; i < v.size(); ++i) {
        float* d = &data[i * 12];
        Vec3 nn = i < n.size() ? n[i] : Vec3::up();
        Vec2 tt = i < uv.size() ? uv[i] : Vec2{};
        Color cc = i < c.size() ? c[i] : Color::white();
        const float row[12] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, tt.x, tt.y, cc.r, cc.g, cc.b, cc.a};
        std::memcpy(d, row, sizeof row);
    }
    glBindVertexArray(g.names[0]);
    glBindBuffer(GL_ARRAY_BUFFER, g.names[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.names[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices().size() * sizeof(uint32_t)),
                 m.indices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
    g.uploadedVersion = m.version();
}

bool GlRenderer::ensureRenderTarget(const Texture& t) {
    GpuHandle& g = t.gpu();
    if (g.owner != tRendererId)
        g = GpuHandle{};
    if (g.kind == GpuHandle::Kind::RenderTarget)
        return true;
    g.kind = GpuHandle::Kind::RenderTarget;
    g.owner = tRendererId;
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0 + kUnitUpload);
    glGenTextures(1, &g.names[0]);
    glBindTexture(GL_TEXTURE_2D, g.names[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint filter = t.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Made in the middle of a pass when a material shows a texture no camera has drawn
    // yet: leave the pass's framebuffer, clear colour and unit as they were.
    GLint drawFbo = 0, readFbo = 0;
    GLfloat clear[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGenFramebuffers(1, &g.names[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, g.names[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.names[0], 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glActiveTexture(static_cast<GLenum>(activeUnit));
    if (!complete)
        LOG_ERROR("render: render texture %dx%d is incomplete", t.width(), t.height());
    return complete;
}

GLuint GlRenderer::ensureTexture(const Texture* t, GLuint fallback) {
    if (!t)
        return fallback;
    if (t->kind() == TextureKind::RenderTarget)
        return ensureRenderTarget(*t) ? t->gpu().names[0] : fallback;
    GpuHandle& g = t->gpu();
    if (g.owner != tRendererId)
        g = GpuHandle{};
    if (g.kind == GpuHandle::Kind::Texture && g.uploadedVersion == t->version())
        return g.names[0];
    const bool cube = t->kind() == TextureKind::Cube;
    if (!cube && t->image().empty())
        return fallback;
    if (g.kind != GpuHandle::Kind::Texture) {
        g.kind = GpuHandle::Kind::Texture;
        g.owner = tRendererId;
        glGenTextures(1, &g.names[0]);
    }
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Upload on a unit of its own: callers bind the result to their unit, and an
    // upload on theirs would replace what another slot just bound there.
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0 + kUnitUpload);
    glBindTexture(target, g.names[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (cube) {
        for (int f = 0; f < 6; ++f) {
            const Image& img = t->faces()[f];
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, img.pixels.data());
        }
    } else {
        // Image rows run top-down; GL's first row is v = 0, the bottom.
        const Image& img = t->image();
        std::vector<uint8_t> flipped(img.pixels.size());
        const size_t stride = static_cast<size_t>(img.width) * 4;
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&flipped[(img.height - 1 - y) * stride], img.row(y), stride);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
    }
    const bool mips = t->mipmaps() && t->filter == TextureFilter::Trilinear;
    if (mips || cube)
        glGenerateMipmap(target);
    GLint minF = t->filter == TextureFilter::Point ? GL_NEAREST
                 : (mips || cube)                  ? GL_LINEAR_MIPMAP_LINEAR
                                                   : GL_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER,
                    t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = (t->wrap == TextureWrap::Repeat && !cube) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glActiveTexture(static_cast<GLenum>(activeUnit));
    g.uploadedVersion = t->version();
    return g.names[0];
}

GlRenderer::Target& GlRenderer::sceneTarget(int w, int h, int samples) {
    for (Target& t : targets_)
        if (t.w == w && t.h == h && t.samples == samples) {
            t.lastUse = frameNo_;
            return t;
        }
    // Drop targets unused for a while so resizes do not pile up memory.
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](Target& t) {
                                      if (frameNo_ - t.lastUse < 120)
                                          return false;
                                      glDeleteFramebuffers(1, &t.fbo);
                                      glDeleteTextures(1, &t.color);
                                      glDeleteTextures(1, &t.depth);
                                      if (t.msFbo) {
                                          glDeleteFramebuffers(1, &t.msFbo);
                                          glDeleteRenderbuffers(1, &t.msColor);
                                          glDeleteRenderbuffers(1, &t.msDepth);
                                      }
                                      return true;
                                  }),
                   targets_.end());
    Target t;
    t.w = w;
    t.h = h;
    t.samples = samples;
    t.lastUse = frameNo_;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LOG_ERROR("render: scene buffer %dx%d is incomplete", w, h);
    if (samples > 1) {
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &t.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LOG_ERROR("render: multisampled scene buffer %dx%d x%d is incomplete", w, h, samples);
    }
    targets_.push_back(t);
    return targets_.back();
}

void GlRenderer::ensureColorBuffer(ColorBuffer& b, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (b.fbo && b.w == w && b.h == h)
        return;
    if (!b.fbo) {
        glGenFramebuffers(1, &b.fbo);
        glGenTextures(1, &b.tex);
    }
    glBindTexture(GL_TEXTURE_2D, b.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.tex, 0);
    b.w = w;
    b.h = h;
}

void GlRenderer::ensureShadowMap(int size) {
    if (shadowSize_ == size && shadowFbo_)
        return;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void GlRenderer::pickLights(const RenderFrame& frame, const CameraView& cam) {
    sun_ = SunState{};
    const LightData* sun = nullptr;
    for (const LightData& l : frame.lights) {
        if (l.type != LightType::Directional || l.intensity <= 0)
            continue;
        // The strongest directional light is the sun; shadow casters win ties.
        if (!sun || (l.shadows && !sun->shadows) ||
            (l.shadows == sun->shadows && l.intensity > sun->intensity))
            sun = &l;
    }
    if (sun) {
        sun_.present = true;
        sun_.shadows = sun->shadows;
        sun_.dir = sun->direction.normalized();
        if (sun_.dir.sqrMagnitude() < 0.5f)
            sun_.dir = Vec3::down();
        sun_.color = sun->color;
        sun_.intensity = sun->intensity;
    }
    struct Cand {
        const LightData* l;
        float score;
    };
    std::vector<Cand> c;
    for (const LightData& l : frame.lights) {
        if (l.type == LightType::Directional || l.intensity <= 0 || l.range <= 0)
            continue;
        float d = std::max(0.0f, Vec3::distance(l.position, cam.position) - l.range);
        c.push_back({&l, l.intensity / (1.0f + d * d)});
    }
    std::sort(c.begin(), c.end(), [](const Cand& a, const Cand& b) { return a.score > b.score; });
    lightCount_ = std::min<int>(static_cast<int>(c.size()), std::min(8, quality_.maxLights));
    for (int i = 0; i < lightCount_; ++i) {
        const LightData& l = *c[i].l;
        Vec3 col = linear(l.color) * l.intensity;
        Vec3 dir = l.direction.normalized();
        float cosOuter = std::cos(mathf::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * mathf::Deg2Rad);
        const float pos[4] = {l.position.x, l.position.y, l.position.z, l.range};
        const float colr[4] = {col.x, col.y, col.z, l.type == LightType::Spot ? 1.0f : 0.0f};
        const float dirv[4] = {dir.x, dir.y, dir.z, cosOuter};
        std::memcpy(&lightPos_[i * 4], pos, sizeof pos);
        std::memcpy(&lightColor_[i * 4], colr, sizeof colr);
        std::memcpy(&lightDir_[i * 4], dirv, sizeof dirv);
    }
}

void GlRenderer::uploadInstances() {
    const size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old store so the driver need not wait for the previous pass.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

void GlRenderer::bindInstances(int first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = static_cast<size_t>(first) * stride;
    for (int i = 0; i < 6; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 16));
}

void GlRenderer::drawBatch(const Batch& b) {
    Mesh::Range r = b.mesh->submeshRange(b.submesh);
    if (!r.count)
        return;
    glBindVertexArray(b.mesh->gpu().names[0]);
    bindInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(r.start) * 4), b.count);
    stats_.drawCalls++;
    stats_.triangles += static_cast<int>(r.count / 3) * b.count;
}

void GlRenderer::buildBatches(const RenderFrame& frame, const std::vector<int>& items, bool transparent,
                              const Vec3& eye, std::vector<Batch>& out) {
    std::vector<int> order;
    order.reserve(items.size());
    for (int i : items)
        if (frame.items[i].material->isTransparent() == transparent &&
            frame.items[i].material->shader() != ShaderKind::Projector)
            order.push_back(i);
    auto dist = [&](int i) {
        const Mat4& w = frame.items[i].world;
        return Vec3::distance(Vec3(w.m[12], w.m[13], w.m[14]), eye);
    };
    if (transparent) {
        std::vector<float> d(frame.items.size());
        for (int i : order)
            d[i] = dist(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const DrawItem& x = frame.items[a];
            const DrawItem& y = frame.items[b];
            if (x.material->renderQueue() != y.material->renderQueue())
                return x.material->renderQueue() < y.material->renderQueue();
            if (x.sortingOrder != y.sortingOrder)
                return x.sortingOrder < y.sortingOrder;
            return d[a] > d[b];
        });
    } else {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const DrawItem& x = frame.items[a];
            const DrawItem& y = frame.items[b];
            if (x.material->renderQueue() != y.material->renderQueue())
                return x.material->renderQueue() < y.material->renderQueue();
            if (x.material->shader() != y.material->shader())
                return x.material->shader() < y.material->shader();
            if (x.material != y.material)
                return x.material < y.material;
            if (x.mesh != y.mesh)
                return x.mesh < y.mesh;
            if (x.submesh != y.submesh)
                return x.submesh < y.submesh;
            return a < b;
        });
    }
    for (size_t n = 0; n < order.size(); ++n) {
        const DrawItem& it = frame.items[order[n]];
        const int inst = static_cast<int>(instanceData_.size() / kInstanceFloats);
        instanceData_.insert(instanceData_.end(), it.world.m, it.world.m + 16);
        const float extra[8] = {it.tint.r,   it.tint.g,   it.tint.b,   it.tint.a,
                                it.uvRect.x, it.uvRect.y, it.uvRect.z, it.uvRect.w};
        instanceData_.insert(instanceData_.end(), extra, extra + 8);
        if (!out.empty()) {
            Batch& b = out.back();
            if (b.mesh == it.mesh && b.submesh == it.submesh && b.material == it.material &&
                b.receive == it.receiveShadows && b.first + b.count == inst) {
                ++b.count;
                continue;
            }
        }
        out.push_back({it.mesh, it.submesh, it.material, inst, 1, it.receiveShadows});
    }
}

void GlRenderer::renderShadows(const RenderFrame& frame, const CameraView& cam) {
    // Fit a square light-space box around the slice of the view the shadows cover.
    const float far = std::min(cam.farClip, std::min(frame.shadowDistance, quality_.shadowDistance));
    Mat4 invVP = (cam.projection * cam.view).inverse();
    auto ndcDepth = [&](float d) {
        if (cam.orthographic) {
            Vec4 p = cam.projection * Vec4(0, 0, d, 1);
            return p.z / p.w;
        }
        Vec4 p = cam.projection * Vec4(0, 0, d, 1);
        return p.z / p.w;
    };
    const float zn = -1.0f, zf = mathf::clamp(ndcDepth(far), -1.0f, 1.0f);
    Vec3 corners[8];
    int k = 0;
    for (float z : {zn, zf})
        for (float y : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f})
                corners[k++] = invVP.multiplyPoint({x, y, z});
    Vec3 center;
    for (const Vec3& c : corners)
        center += c;
    center /= 8.0f;
    float radius = 0;
    for (const Vec3& c : corners)
        radius = std::max(radius, Vec3::distance(c, center));
    radius = std::ceil(radius * 4.0f) / 4.0f;

    const Vec3 dir = sun_.dir;
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Quat rot = Quat::lookRotation(dir, up);
    // Snap the centre to whole shadow texels so the edges do not shimmer as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(shadowSize_);
    Vec3 local = rot.inverse() * center;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    center = rot * local;
    const float back = 80.0f;
    Vec3 eye = center - dir * (radius + back);
    Mat4 view = Mat4::TRS(eye, rot, Vec3::one()).inverse();
    Mat4 proj = Mat4::ortho(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + back);
    sun_.shadowViewProj = proj * view;

    Frustum lf = Frustum::fromViewProjection(sun_.shadowViewProj);
    // Casters, grouped by mesh alone: the depth pass ignores materials.
    std::vector<int> casters;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.castShadows || !it.mesh || !it.material || it.mesh->empty() || it.material->isTransparent() ||
            it.material->shader() == ShaderKind::Unlit || !(it.layer & cam.cullingMask))
            continue;
        if (!lf.intersects(it.mesh->bounds().transformed(it.world)))
            continue;
        casters.push_back(static_cast<int>(i));
    }
    std::sort(casters.begin(), casters.end(), [&](int a, int b) {
        const DrawItem& x = frame.items[a];
        const DrawItem& y = frame.items[b];
        if (x.mesh != y.mesh)
            return x.mesh < y.mesh;
        return x.submesh < y.submesh;
    });
    instanceData_.clear();
    std::vector<Batch> batches;
    for (int i : casters) {
        const DrawItem& it = frame.items[i];
        ensureMesh(*it.mesh);
        const int inst = static_cast<int>(instanceData_.size() / kInstanceFloats);
        instanceData_.insert(instanceData_.end(), it.world.m, it.world.m + 16);
        instanceData_.insert(instanceData_.end(), 8, 0.0f);
        if (!batches.empty() && batches.back().mesh == it.mesh && batches.back().submesh == it.submesh)
            ++batches.back().count;
        else
            batches.push_back({it.mesh, it.submesh, nullptr, inst, 1, true});
    }
    uploadInstances();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters draw their back faces: lit front faces then never compare against
    // their own depth (no acne), and open surfaces such as the ground cast nothing.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    glUseProgram(program(Prog::Shadow).id);
    glUniformMatrix4fv(program(Prog::Shadow).loc[uViewProj], 1, GL_FALSE, sun_.shadowViewProj.m);
    const int before = stats_.drawCalls;
    for (const Batch& b : batches)
        drawBatch(b);
    stats_.shadowDrawCalls += stats_.drawCalls - before;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void GlRenderer::setFrameUniforms(const Program& p, const RenderFrame& frame, const CameraView& cam,
                                  const Mat4& viewProj) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.loc[uViewProj], 1, GL_FALSE, viewProj.m);
    uniform3(p.loc[uCameraPos], cam.position);
    Vec3 toSun = sun_.present ? -sun_.dir : Vec3(0, 1, 0);
    uniform3(p.loc[uSunDir], toSun);
    Vec3 sc = sun_.present ? linear(sun_.color) * sun_.intensity : Vec3::zero();
    uniform3(p.loc[uSunColor], sc);
    uniform3(p.loc[uAmbient], linear(frame.ambient));
    uniform3(p.loc[uSkyZenith], {frame.sky.zenith.r, frame.sky.zenith.g, frame.sky.zenith.b});
    uniform3(p.loc[uSkyHorizon], {frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b});
    uniform3(p.loc[uSkyGround], {frame.sky.ground.r, frame.sky.ground.g, frame.sky.ground.b});
    if (p.loc[uLightCount] >= 0) {
        glUniform1i(p.loc[uLightCount], lightCount_);
        if (lightCount_) {
            glUniform4fv(p.loc[uLightPos], lightCount_, lightPos_);
            glUniform4fv(p.loc[uLightColor], lightCount_, lightColor_);
            glUniform4fv(p.loc[uLightDir], lightCount_, lightDir_);
        }
    }
    const bool shadows = shadowsActive_;
    if (p.loc[uShadowParams] >= 0) {
        const float far = std::min(cam.farClip, std::min(frame.shadowDistance, quality_.shadowDistance));
        // World size of one shadow texel, for the normal offset.
        float texel =
            shadows ? 2.0f / (sun_.shadowViewProj.at(0, 0) * static_cast<float>(shadowSize_)) : 0.0f;
        glUniform4f(p.loc[uShadowParams], shadows ? 1.0f : 0.0f, frame.shadowStrength, texel, far);
        static const Mat4 bias = [] {
            Mat4 b = Mat4::scale({0.5f, 0.5f, 0.5f});
            b.m[12] = b.m[13] = b.m[14] = 0.5f;
            return b;
        }();
        Mat4 sm = bias * sun_.shadowViewProj;
        glUniformMatrix4fv(p.loc[uShadowMatrix], 1, GL_FALSE, sm.m);
        glUniform1i(p.loc[uPcfTaps], quality_.pcfTaps);
    }
    if (p.loc[uHasCube] >= 0) {
        auto cubeId = [&](const char* name) -> GLuint {
            TexturePtr cube = Material::globalTexture(name);
            return cube && cube->kind() == TextureKind::Cube ? ensureTexture(cube.get(), 0) : 0;
        };
        const GLuint sharp = cubeId("_CubeMap"), soft = cubeId("_CubeMapBlur");
        glUniform1i(p.loc[uHasCube], (sharp ? 1 : 0) | (soft ? 2 : 0));
        glActiveTexture(GL_TEXTURE0 + kUnitCube);
        glBindTexture(GL_TEXTURE_CUBE_MAP, sharp ? sharp : grayCube_);
        glActiveTexture(GL_TEXTURE0 + kUnitCubeBlur);
        glBindTexture(GL_TEXTURE_CUBE_MAP, soft ? soft : grayCube_);
    }
    if (p.loc[uHaze] >= 0) {
        // Only pictures over the sky fade into its horizon.
        const float d = cam.clear == ClearMode::Sky ? frame.sky.hazeDistance : 0.0f;
        const Color& h = frame.sky.horizon;
        glUniform4f(p.loc[uHaze], h.r, h.g, h.b, d > 0 ? 1.0f / d : 0.0f);
    }
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, shadowTex_ ? shadowTex_ : 0);
}

void GlRenderer::setMaterialUniforms(const Program& p, const Material& m) {
    const ShaderKind k = m.shader();
    const char* mainName = k == ShaderKind::Projector ? "_ShadowTex" : "_MainTex";
    const char* secondName = k == ShaderKind::Projector ? "_FalloffTex" : "_SpecTex";
    TexturePtr main = m.getTexture(mainName);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D,
                  ensureTexture(main && main->kind() != TextureKind::Cube ? main.get() : nullptr, white_));
    if (p.loc[uMainST] >= 0) {
        Vec2 s = m.getTextureScale(mainName), o = m.getTextureOffset(mainName);
        glUniform4f(p.loc[uMainST], s.x, s.y, o.x, o.y);
    }
    if (p.loc[uSecondTex] >= 0) {
        TexturePtr second = m.getTexture(secondName);
        GLuint id = second && second->kind() != TextureKind::Cube ? ensureTexture(second.get(), 0) : 0;
        glActiveTexture(GL_TEXTURE0 + kUnitSecond);
        glBindTexture(GL_TEXTURE_2D, id ? id : white_);
        if (p.loc[uHasSecond] >= 0)
            glUniform1i(p.loc[uHasSecond], id ? 1 : 0);
        if (p.loc[uSecondST] >= 0) {
            Vec2 s = m.getTextureScale(secondName), o = m.getTextureOffset(secondName);
            glUniform4f(p.loc[uSecondST], s.x, s.y, o.x, o.y);
        }
    }
    uniformColor(p.loc[uColor], m.getColor("_Color"));
    uniformColor(p.loc[uEmission], m.getColor("_EmissionColor"));
    uniformColor(p.loc[uTint], m.getColor("_TintColor"));
    uniformColor(p.loc[uMainColor], m.getColor("_MainColor"));
    uniformColor(p.loc[uTargetColor], m.getColor("_TargetColor"));
    if (p.loc[uStartPos] >= 0) {
        Vec4 v = m.getVector("_StartPos");
        glUniform4f(p.loc[uStartPos], v.x, v.y, v.z, v.w);
    }
    if (p.loc[uWaveOffset] >= 0)
        glUniform1f(p.loc[uWaveOffset], m.getFloat("_WaveOffset"));
    if (p.loc[uGlossiness] >= 0)
        glUniform1f(p.loc[uGlossiness], mathf::clamp01(m.getFloat("_Glossiness")));
    if (p.loc[uMetallic] >= 0)
        glUniform1f(p.loc[uMetallic], mathf::clamp01(m.getFloat("_Metallic")));
    if (p.loc[uIntensity] >= 0)
        glUniform1f(p.loc[uIntensity], m.getFloat("_Intensity"));
}

void GlRenderer::setBlend(ShaderKind k) {
    switch (k) {
    case ShaderKind::Glass:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case ShaderKind::Additive:
    case ShaderKind::Projector:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    case ShaderKind::Sprite:
    case ShaderKind::Text:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    default:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    }
}

void GlRenderer::drawFullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls++;
}

void GlRenderer::blurInto(ColorBuffer& a, ColorBuffer& b, GLuint source, int passes) {
    // source -> a (downsampled copy), then a <-> b separable passes; result in a.
    glBindFramebuffer(GL_FRAMEBUFFER, a.fbo);
    glViewport(0, 0, a.w, a.h);
    glUseProgram(program(Prog::Copy).id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    drawFullscreen();
    glUseProgram(program(Prog::Blur).id);
    for (int i = 0; i < passes; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
        glUniform2f(program(Prog::Blur).loc[uStep], 1.0f / a.w, 0.0f);
        glBindTexture(GL_TEXTURE_2D, a.tex);
        drawFullscreen();
        glBindFramebuffer(GL_FRAMEBUFFER, a.fbo);
        glUniform2f(program(Prog::Blur).loc[uStep], 0.0f, 1.0f / a.h);
        glBindTexture(GL_TEXTURE_2D, b.tex);
        drawFullscreen();
    }
}

void GlRenderer::drawProjectors(const RenderFrame& frame, const std::vector<int>& visible,
                                const Mat4& viewProj) {
    if (frame.projectors.empty())
        return;
    const Program& p = meshProgram(ShaderKind::Projector);
    for (const ProjectorItem& pr : frame.projectors) {
        if (!pr.material)
            continue;
        Frustum pf = Frustum::fromViewProjection(pr.viewProjection);
        Mat4 inv = pr.viewProjection.inverse();
        Vec3 a = inv.multiplyPoint({0, 0, -1}), b = inv.multiplyPoint({0, 0, 1});
        Vec3 dir = (b - a).normalized();
        instanceData_.clear();
        std::vector<Batch> batches;
        for (int i : visible) {
            const DrawItem& it = frame.items[i];
            if (it.material->isTransparent() || (it.layer & pr.ignoreLayers))
                continue;
            if (!pf.intersects(it.mesh->bounds().transformed(it.world)))
                continue;
            const int inst = static_cast<int>(instanceData_.size() / kInstanceFloats);
            instanceData_.insert(instanceData_.end(), it.world.m, it.world.m + 16);
            const float extra[8] = {1, 1, 1, 1, 1, 1, 0, 0};
            instanceData_.insert(instanceData_.end(), extra, extra + 8);
            batches.push_back({it.mesh, it.submesh, pr.material, inst, 1, true});
        }
        if (batches.empty())
            continue;
        uploadInstances();
        glUseProgram(p.id);
        glUniformMatrix4fv(p.loc[uViewProj], 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(p.loc[uProjector], 1, GL_FALSE, pr.viewProjection.m);
        uniform3(p.loc[uProjectorDir], dir);
        setMaterialUniforms(p, *pr.material);
        setBlend(ShaderKind::Projector);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        for (const Batch& bt : batches)
            drawBatch(bt);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

namespace {

enum FlareSprite { kGlow, kRing, kHex, kStar, kStreak, kSpriteCount };

// Where each sprite sits in the flare atlas (pixels) and the file it comes from.
struct SpriteSlot {
    int x, y, w, h;
    const char* file;
};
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
constexpr int kFlareVertexFloats = 11; // corner, uv, element, tint

// A soft round spot, for sprites the assets lack.
void fallbackSprite(Image& atlas, const SpriteSlot& s) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            float u = (x + 0.5f) / s.w * 2 - 1, v = (y + 0.5f) / s.h * 2 - 1;
            float a = std::pow(mathf::clamp01(1.0f - std::sqrt(u * u + v * v)), 2.0f);
            atlas.setPixel(s.x + x, s.y + y, Color(1, 1, 1, a));
        }
}

} // namespace

bool GlRenderer::ensureFlareResources() {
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

void GlRenderer::drawFlares(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                            GLuint depthTex) {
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
        Vec4 c = f.directional
                     ? viewProj * Vec4(cam.position + f.position.normalized() * cam.farClip * 0.5f, 1.0f)
                     : viewProj * Vec4(f.position, 1.0f);
        if (c.w <= 0)
            continue;
        const float size = f.size * std::min(f.brightness, 4.0f);
        glUniform4f(p.loc[uCenter], c.x, c.y, c.z, c.w);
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

void GlRenderer::renderCamera(RenderFrame& frame, const CameraView& cam) {
    // Where the camera's picture ends up, and at what size.
    GLuint outFbo = presentFbo_;
    int outW = width_, outH = height_;
    GLuint outTex = presentTex_;
    const bool toTexture = cam.target && cam.target->kind() == TextureKind::RenderTarget;
    if (cam.target && !toTexture) {
        LOG_WARN("render: a camera's target must be a render texture; drawing to the screen");
    }
    if (toTexture) {
        if (!ensureRenderTarget(*cam.target))
            return;
        outFbo = cam.target->gpu().names[1];
        outTex = cam.target->gpu().names[0];
        outW = cam.target->width();
        outH = cam.target->height();
    }
    const int vx = static_cast<int>(std::lround(cam.viewport.x * outW));
    const int vy = static_cast<int>(std::lround(cam.viewport.y * outH));
    const int vw = std::max(1, static_cast<int>(std::lround(cam.viewport.width * outW)));
    const int vh = std::max(1, static_cast<int>(std::lround(cam.viewport.height * outH)));
    const float scale = toTexture ? 1.0f : mathf::clamp(quality_.renderScale, 0.25f, 2.0f);
    const int sw = std::max(1, static_cast<int>(vw * scale)), sh = std::max(1, static_cast<int>(vh * scale));
    const int samples = toTexture ? 0 : (quality_.msaa > 1 ? quality_.msaa : 0);

    const Mat4 viewProj = cam.projection * cam.view;
    Frustum fr = Frustum::fromViewProjection(viewProj);
    std::vector<int>& visible = visibleScratch_;
    visible.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.mesh || !it.material || it.mesh->empty() || !(it.layer & cam.cullingMask))
            continue;
        if (!fr.intersects(it.mesh->bounds().transformed(it.world)))
            continue;
        visible.push_back(static_cast<int>(i));
        frame.visible[i] = 1;
        ensureMesh(*it.mesh);
    }

    pickLights(frame, cam);
    const bool shadows = sun_.shadows && quality_.shadowMapSize > 0 && cam.allowShadows;
    if (shadows) {
        ensureShadowMap(quality_.shadowMapSize);
        renderShadows(frame, cam);
    }

    Target& t = sceneTarget(sw, sh, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo ? t.msFbo : t.fbo);
    glViewport(0, 0, sw, sh);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (cam.clear == ClearMode::DepthOnly || cam.clear == ClearMode::Nothing) {
        // Start from what earlier cameras left in this part of the output.
        glDisable(GL_DEPTH_TEST);
        glUseProgram(program(Prog::Copy).id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, outTex);
        // The copy reads the whole output; restrict it to the viewport by scaling through the viewport.
        glViewport(-vx * sw / vw, -vy * sh / vh, outW * sw / vw, outH * sh / vh);
        drawFullscreen();
        glViewport(0, 0, sw, sh);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        Color bg = cam.clear == ClearMode::Sky ? frame.sky.horizon : cam.background;
        glClearColor(bg.r, bg.g, bg.b, cam.clear == ClearMode::Sky ? 1.0f : bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    shadowsActive_ = shadows;

    std::vector<Batch>& batches = batchScratch_;
    batches.clear();
    instanceData_.clear();
    buildBatches(frame, visible, false, cam.position, batches);
    const size_t opaqueCount = batches.size();
    buildBatches(frame, visible, true, cam.position, batches);
    uploadInstances();

    ShaderKind current = ShaderKind::Sky;
    const Material* currentMat = nullptr;
    int currentReceive = -1;
    auto drawRange = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const Batch& b = batches[i];
            const ShaderKind k = b.material->shader();
            const Program& p = meshProgram(k);
            if (k != current) {
                setFrameUniforms(p, frame, cam, viewProj);
                setBlend(k);
                // Flat sprites and glass are seen from both sides.
                if (k == ShaderKind::Sprite || k == ShaderKind::Text || k == ShaderKind::Glass ||
                    k == ShaderKind::Additive)
                    glDisable(GL_CULL_FACE);
                else
                    glEnable(GL_CULL_FACE);
                current = k;
                currentMat = nullptr;
                currentReceive = -1;
            }
            if (b.material != currentMat) {
                setMaterialUniforms(p, *b.material);
                currentMat = b.material;
            }
            const int receive = b.receive ? 1 : 0;
            if (receive != currentReceive && p.loc[uReceiveShadows] >= 0) {
                glUniform1i(p.loc[uReceiveShadows], receive);
                currentReceive = receive;
            }
            drawBatch(b);
        }
    };
    drawRange(0, opaqueCount);

    if (cam.clear == ClearMode::Sky) {
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(program(Prog::Sky).id);
        Mat4 inv = viewProj.inverse();
        glUniformMatrix4fv(program(Prog::Sky).loc[uInvViewProj], 1, GL_FALSE, inv.m);
        Vec3 toSun = sun_.present ? -sun_.dir : Vec3(0, 1, 0);
        uniform3(program(Prog::Sky).loc[uSunDir], toSun);
        Vec3 tint = sun_.present
                        ? Vec3(sun_.color.r, sun_.color.g, sun_.color.b) * std::min(sun_.intensity, 1.5f)
                        : Vec3::zero();
        uniform3(program(Prog::Sky).loc[uSunTint], tint);
        glUniform1f(program(Prog::Sky).loc[uSunSize], frame.sky.sunSize);
        uniform3(program(Prog::Sky).loc[uSkyZenith],
                 {frame.sky.zenith.r, frame.sky.zenith.g, frame.sky.zenith.b});
        uniform3(program(Prog::Sky).loc[uSkyHorizon],
                 {frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b});
        uniform3(program(Prog::Sky).loc[uSkyGround],
                 {frame.sky.ground.r, frame.sky.ground.g, frame.sky.ground.b});
        uniform3(program(Prog::Sky).loc[uCameraPos], cam.position);
        // The sky's ground always fades into the horizon, even when surfaces do not.
        const float haze = frame.sky.hazeDistance > 0 ? frame.sky.hazeDistance : 400.0f;
        glUniform4f(program(Prog::Sky).loc[uHaze], frame.sky.horizon.r, frame.sky.horizon.g,
                    frame.sky.horizon.b, 1.0f / haze);
        drawFullscreen();
        glDepthMask(GL_TRUE);
        current = ShaderKind::Sky;
    }

    drawProjectors(frame, visible, viewProj);
    if (!frame.projectors.empty()) {
        // Projectors re-used the instance buffer; rebuild it for the blended pass.
        batches.clear();
        instanceData_.clear();
        buildBatches(frame, visible, false, cam.position, batches);
        const size_t skip = batches.size();
        buildBatches(frame, visible, true, cam.position, batches);
        uploadInstances();
        current = ShaderKind::Sky;
        drawRange(skip, batches.size());
    } else {
        drawRange(opaqueCount, batches.size());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    if (t.msFbo) {
        // Depth is resolved only for the passes that read it: a depth resolve
        // costs a driver shader of its own.
        const bool needDepth = (cam.post.sunShafts && quality_.postEffects) || !frame.flares.empty();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh,
                          GL_COLOR_BUFFER_BIT | (needDepth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
    }

    // Post effects work at a quarter of the scene size.
    const bool post = quality_.postEffects;
    const bool bloom = post && cam.post.bloom && cam.post.bloomIntensity > 0;
    bool shafts = post && cam.post.sunShafts && cam.post.sunShaftIntensity > 0 && sun_.present;
    const bool blur = cam.post.blur > 0.001f;
    Vec2 sunScreen;
    float sunFacing = 0;
    if (shafts) {
        Vec4 c = viewProj * Vec4(cam.position - sun_.dir * cam.farClip * 0.5f, 1.0f);
        if (c.w > 0) {
            sunScreen = {c.x / c.w * 0.5f + 0.5f, c.y / c.w * 0.5f + 0.5f};
            Vec3 fwd = Vec3(cam.view.at(2, 0), cam.view.at(2, 1), cam.view.at(2, 2)).normalized();
            sunFacing = mathf::clamp01(Vec3::dot(fwd, -sun_.dir) * 2.0f);
        }
        shafts = sunFacing > 0.01f;
    }
    const int qw = std::max(1, sw / 4), qh = std::max(1, sh / 4);
    glDisable(GL_DEPTH_TEST);
    if (bloom) {
        ensureColorBuffer(bloomA_, qw, qh);
        ensureColorBuffer(bloomB_, qw, qh);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
        glViewport(0, 0, qw, qh);
        glUseProgram(program(Prog::Bright).id);
        glUniform2f(program(Prog::Bright).loc[uTexel], 1.0f / sw, 1.0f / sh);
        glUniform1f(program(Prog::Bright).loc[uThreshold], cam.post.bloomThreshold);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.color);
        drawFullscreen();
        blurInto(bloomA_, bloomB_, bloomB_.tex, 2);
    }
    if (shafts) {
        ensureColorBuffer(shaftA_, qw, qh);
        ensureColorBuffer(shaftB_, qw, qh);
        glBindFramebuffer(GL_FRAMEBUFFER, shaftA_.fbo);
        glViewport(0, 0, qw, qh);
        glUseProgram(program(Prog::ShaftMask).id);
        glUniform2f(program(Prog::ShaftMask).loc[uSunScreen], sunScreen.x, sunScreen.y);
        glUniform1f(program(Prog::ShaftMask).loc[uAspect], static_cast<float>(sw) / sh);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glActiveTexture(GL_TEXTURE0 + kUnitDepth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        drawFullscreen();
        glUseProgram(program(Prog::ShaftRadial).id);
        glUniform2f(program(Prog::ShaftRadial).loc[uSunScreen], sunScreen.x, sunScreen.y);
        glUniform1f(program(Prog::ShaftRadial).loc[uAspect], static_cast<float>(sw) / sh);
        glActiveTexture(GL_TEXTURE0);
        float len = 0.9f;
        ColorBuffer* src = &shaftA_;
        ColorBuffer* dst = &shaftB_;
        for (int i = 0; i < 2; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
            glUniform1f(program(Prog::ShaftRadial).loc[uLength], len);
            glBindTexture(GL_TEXTURE_2D, src->tex);
            drawFullscreen();
            std::swap(src, dst);
            len *= 0.4f;
        }
        if (src != &shaftA_)
            std::swap(shaftA_, shaftB_);
    }
    if (blur) {
        ensureColorBuffer(blurA_, qw, qh);
        ensureColorBuffer(blurB_, qw, qh);
        blurInto(blurA_, blurB_, t.color, 3);
        if (!toTexture)
            blurredScreen_ = blurA_.tex;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(vx, vy, vw, vh);
    glUseProgram(program(Prog::Composite).id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glActiveTexture(GL_TEXTURE0 + kUnitSecond);
    glBindTexture(GL_TEXTURE_2D, bloom ? bloomA_.tex : black_);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, shafts ? shaftA_.tex : black_);
    glActiveTexture(GL_TEXTURE0 + kUnitCube);
    glBindTexture(GL_TEXTURE_2D, blur ? blurA_.tex : black_);
    glUniform1f(program(Prog::Composite).loc[uBloomIntensity], bloom ? cam.post.bloomIntensity : 0.0f);
    glUniform1f(program(Prog::Composite).loc[uShaftIntensity],
                shafts ? cam.post.sunShaftIntensity * sunFacing : 0.0f);
    uniform3(program(Prog::Composite).loc[uShaftColor],
             {sun_.color.r, sun_.color.g * 0.95f, sun_.color.b * 0.85f});
    glUniform1f(program(Prog::Composite).loc[uBlur], blur ? cam.post.blur : 0.0f);
    drawFullscreen();
    glActiveTexture(GL_TEXTURE0 + kUnitCube);
    glBindTexture(GL_TEXTURE_2D, 0);
    drawFlares(frame, cam, viewProj, t.depth);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::render(RenderFrame& frame) {
    ++frameNo_;
    stats_ = {};
    releaseQueued();
    ensurePresent();
    frame.visible.assign(frame.items.size(), 0);

    glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<const CameraView*> cams;
    for (const CameraView& c : frame.cameras)
        cams.push_back(&c);
    // Render-texture cameras first so screen cameras can show what they drew this frame.
    std::stable_sort(cams.begin(), cams.end(), [](const CameraView* a, const CameraView* b) {
        const bool ta = a->target != nullptr, tb = b->target != nullptr;
        if (ta != tb)
            return ta;
        return a->depth < b->depth;
    });
    for (const CameraView* c : cams)
        renderCamera(frame, *c);
    stats_.cameras = static_cast<int>(cams.size());
    for (uint8_t v : frame.visible)
        (v ? stats_.visibleItems : stats_.culledItems)++;

    if (overlay_) {
        glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
        glViewport(0, 0, width_, height_);
        overlay_(width_, height_);
    }
    present();
}

void GlRenderer::present() {
    // A textured triangle rather than a blit: software drivers build a shader
    // of their own for blits, which the first frame would wait for.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program(Prog::Copy).id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, presentTex_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

Image GlRenderer::readPixels(const Texture* target, int x, int y, int w, int h) {
    GLuint fbo = presentFbo_;
    int tw = width_, th = height_;
    if (target) {
        if (target->kind() != TextureKind::RenderTarget || !ensureRenderTarget(*target)) {
            LOG_WARN("render: read-back needs a render texture");
            return Image(std::max(0, w), std::max(0, h));
        }
        fbo = target->gpu().names[1];
        tw = target->width();
        th = target->height();
    }
    // Clip the rectangle to the target; pixels outside stay transparent.
    Image out(std::max(0, w), std::max(0, h));
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(tw, x + w), y1 = std::min(th, y + h);
    if (x1 <= x0 || y1 <= y0)
        return out;
    std::vector<uint8_t> buf(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int ry = y0; ry < y1; ++ry) {
        const int outRow = (h - 1) - (ry - y); // image rows run top-down
        std::memcpy(out.row(outRow) + (x0 - x) * 4, &buf[(ry - y0) * rowBytes], rowBytes);
    }
    return out;
}

std::unique_ptr<Renderer> createGlRenderer(int width, int height) {
    auto r = std::make_unique<GlRenderer>(width, height);
    if (!r->ok()) {
        LOG_ERROR("render: the GL renderer could not start; shaders failed");
        return nullptr;
    }
    return r;
}

} // namespace eng
