/*
 * Draws a RenderFrame with OpenGL ES: each camera renders into an offscreen scene target, is
 * composited into the present texture or its own render texture, and the present texture is copied
 * to the window last. Programs, meshes and textures are made on first need. Mesh and texture names
 * live in GpuHandles stamped with a renderer id and the uploaded version, so a stale or foreign
 * handle leads to a new upload. Handles given up wait in GpuReleaseQueue until the next render()
 * deletes them. The id is thread-local, so calls belong on the thread that built the renderer,
 * with its context current.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/StartupTimes.h"
#include "platform/image/Mipmap.h"
#include "platform/log/Log.h"
#include "platform/render/GlCompressedTexture.h"
#include "platform/render/GlRendererPasses.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/RenderAssets.h"

namespace eng {

using namespace glpass;

namespace {

// A name's position here is its index in U: link() looks up name i and stores the location in
// loc[i]. Adding or moving a name needs the same change in the enum, or values reach the wrong
// uniform without any error.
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
    "uReflections",
};
// Catches a name added or lost, but not two that changed places.
static_assert(sizeof(kUniformNames) / sizeof(kUniformNames[0]) == 61);

// Counts from 1, which leaves 0 to mean that the thread has no renderer.
uint32_t nextRendererId() {
    static uint32_t id = 0;
    return ++id;
}
// The renderer whose GL names are valid on this thread. The ensure functions compare a handle's
// owner with it and treat a mismatch as never uploaded.
thread_local uint32_t tRendererId = 0;

} // namespace

GlRenderer::GlRenderer(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // A fresh id makes handles stamped by an earlier renderer count as foreign, so their meshes
    // and textures are uploaded again into this context.
    tRendererId = nextRendererId();
    // The copy program presents every frame; if it cannot be built GL is unusable here.
    ok_ = program(Prog::Copy).id != 0;
    // Stopping here leaves the buffers, small textures and present target unmade;
    // createGlRenderer() checks ok() and discards such a renderer.
    if (!ok_)
        return;
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    // Makes a one-pixel texture. GL reads the bytes in memory order, so on a little-endian machine
    // 0xFF000000 is red 0, green 0, blue 0, alpha 255.
    auto solid = [](uint32_t rgba) {
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
        // GL's default minifying filter expects mip levels. With level 0 alone the texture would
        // be incomplete and sample as black, so a filter without mips is set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return t;
    };
    white_ = solid(0xFFFFFFFFu);
    black_ = solid(0xFF000000u);
    glGenTextures(1, &grayCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, grayCube_);
    const uint32_t gray = 0xFF808080u;
    // A cube map is complete only when all six faces exist at the same size.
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
    StartupTimes::Scope timed("shaders");
    Program p;
    // Filling the bytes with 0xFF makes every location -1, which GL's uniform calls silently
    // ignore. A program that fails to build keeps id 0 and these locations.
    std::memset(p.loc, -1, sizeof p.loc);
    GLuint id = ProgramCache::build(vs, fs, name);
    if (!id)
        return p;
    p.id = id;
    for (int i = 0; i < UCount; ++i)
        p.loc[i] = glGetUniformLocation(id, kUniformNames[i]);
    // glUniform1i writes to the program in use, so this one must be made current first. Sampler
    // units are part of the program's own state, so setting them once here lasts as long as the
    // program does.
    glUseProgram(id);
    auto unit = [&](U u, GLuint n) {
        if (p.loc[u] >= 0)
            glUniform1i(p.loc[u], static_cast<GLint>(n));
    };
    // Names from different passes share a unit: uMainTex, uSource and uScene all read kUnitMain.
    // Two samplers of different types in one program must not do so, or GL rejects the draw.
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
    // The flag, not the id, marks a program as done, so one that failed to build is not compiled
    // again at each draw.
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
    // Rows follow the order of Prog, because the enum value is the index. The first kMeshPrograms
    // rows must also follow ShaderKind, since meshProgram() turns one into the other by number.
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
    // Mesh fragment shaders get the shared lighting source put in front of their own. The joined
    // string only has to live until link() returns.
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

// A shader kind outside the mesh range draws as Standard instead of picking a program that was not
// written for meshes.
const GlRenderer::Program& GlRenderer::meshProgram(ShaderKind k) {
    const int i = static_cast<int>(k);
    return program(i >= 0 && i < kMeshPrograms ? static_cast<Prog>(i) : Prog::Standard);
}

// Draws nothing: it walks the frame's items, lights and cameras and calls program() for what they
// will need, so that the compiling happens here and not in the middle of a render. A program
// missed here is still built at its first use.
void GlRenderer::prepare(const RenderFrame& frame) {
    StartupTimes::Scope timed("programs");
    bool meshKinds[kMeshPrograms] = {};
    for (const DrawItem& it : frame.items)
        if (it.material)
            meshKinds[std::clamp(static_cast<int>(it.material->shader()), 0, kMeshPrograms - 1)] = true;
    for (int k = 0; k < kMeshPrograms; ++k)
        if (meshKinds[k])
            program(static_cast<Prog>(k));
    if (!frame.projectors.empty())
        program(Prog::Projector);
    // One directional light with shadows is enough to ask for the shadow program, but a camera can
    // still opt out, and a shadow map size of 0 turns it off for all.
    bool shadows = false;
    for (const LightData& l : frame.lights)
        shadows = shadows || (l.type == LightType::Directional && l.shadows);
    const bool post = quality_.postEffects;
    for (const CameraView& cam : frame.cameras) {
        if (shadows && cam.allowShadows && quality_.shadowMapSize > 0)
            program(Prog::Shadow);
        if (cam.clear == ClearMode::Sky)
            program(Prog::Sky);
        program(Prog::Composite);
        if (post && cam.post.bloom)
            program(Prog::Bright);
        // A camera's own blur does not depend on the post effects setting, so the blur program can
        // be needed even with those off.
        if ((post && cam.post.bloom) || cam.post.blur > 0.001f)
            program(Prog::Blur);
        if (post && cam.post.sunShafts) {
            program(Prog::ShaftMask);
            program(Prog::ShaftRadial);
        }
    }
    if (!frame.flares.empty())
        program(Prog::Flare);
}

void GlRenderer::releaseQueued() {
    for (const GpuHandle& h : GpuReleaseQueue::take()) {
        // GL names are only numbers within one context. Name 7 from an earlier renderer could be a
        // live texture of this one, so foreign handles are dropped without deleting anything.
        if (h.owner != tRendererId)
            continue;
        (h.kind == GpuHandle::Kind::Mesh ? bufferBytes_ : textureBytes_) -= h.bytes;
        // The kind decides what the names mean: a mesh holds its vertex array, then the vertex and
        // index buffers; a render target holds its colour texture, its framebuffer and a
        // renderbuffer. GL skips a name of 0.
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

// Swaps the handle's old size for the new one in the running total, so an upload of equal size
// changes nothing. The kind must be set before the call because it picks the total, and
// releaseQueued() later takes off the bytes recorded here.
void GlRenderer::account(GpuHandle& g, uint64_t bytes) {
    uint64_t& total = g.kind == GpuHandle::Kind::Mesh ? bufferBytes_ : textureBytes_;
    total = total - g.bytes + bytes;
    g.bytes = bytes;
}

// Sizes below 1 are raised to 1, so the present target has storage. Scene targets of the old size
// are not touched here; sceneTarget() drops them once they have gone unused for a while.
void GlRenderer::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    ensurePresent();
}

// Gives the present texture storage of the current size. Its names are made once, at the first
// call from the constructor, and a resize only replaces the storage behind them. When it does any
// work it leaves presentFbo_ bound.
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

namespace {
// Vertices [from, to) as the interleaved rows the mesh shader reads.
std::vector<float> packVertices(const Mesh& m, size_t from, size_t to) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    const auto& c = m.colors();
    // A row is 12 floats, or 48 bytes: position 3, normal 3, uv 2, colour 4. ensureMesh()
    // describes the same order to GL with byte offsets 0, 12, 24 and 32, so the two must change
    // together.
    std::vector<float> data((to - from) * 12);
    for (size_t i = from; i < to; ++i) {
        float* d = &data[(i - from) * 12];
        // Normals, uv and colours may be shorter than the vertex list; a vertex without its own
        // gets the up vector, a default uv and white.
        Vec3 nn = i < n.size() ? n[i] : Vec3::up();
        Vec2 tt = i < uv.size() ? uv[i] : Vec2{};
        Color cc = i < c.size() ? c[i] : Color::white();
        const float row[12] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, tt.x, tt.y, cc.r, cc.g, cc.b, cc.a};
        std::memcpy(d, row, sizeof row);
    }
    return data;
}
constexpr GLsizeiptr kRowBytes = 12 * sizeof(float);
} // namespace

// Brings the GPU copy of a mesh up to date in one of three ways: nothing if the version matches, a
// write of the changed tail if the layout is the same and the buffers have room, or else a full
// upload that describes the vertex array again.
void GlRenderer::ensureMesh(const Mesh& m) {
    GpuHandle& g = m.gpu();
    // Names from another context can be neither used nor freed here, so the handle is simply
    // forgotten and the full upload makes new ones.
    if (g.owner != tRendererId)
        g = GpuHandle{};
    if (g.kind == GpuHandle::Kind::Mesh && g.uploadedVersion == m.version())
        return;
    const size_t vertexCount = m.vertices().size(), indexCount = m.indices().size();
    // A strip that only grew at its end takes just the changed rows and triangles.
    if (g.kind == GpuHandle::Kind::Mesh && g.uploadedLayout == m.layoutVersion() &&
        vertexCount <= g.vertexRoom && indexCount <= g.indexRoom) {
        // The change says from which row and which index on the data differs. When 100 vertices
        // grow to 150 and vertexFrom is 100, 50 rows of 48 bytes are written at offset 4800.
        Mesh::TailChange t = m.takeTailChange();
        // The element buffer binding is stored in the vertex array, so the mesh's own array must
        // be bound before its index buffer is. Otherwise whichever array was bound would end up
        // with this mesh's indices.
        glBindVertexArray(g.names[0]);
        if (t.vertexFrom < vertexCount) {
            std::vector<float> rows = packVertices(m, t.vertexFrom, vertexCount);
            glBindBuffer(GL_ARRAY_BUFFER, g.names[1]);
            glBufferSubData(GL_ARRAY_BUFFER, GLintptr(t.vertexFrom) * kRowBytes,
                            static_cast<GLsizeiptr>(rows.size() * sizeof(float)), rows.data());
        }
        if (t.indexFrom < indexCount) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.names[2]);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(t.indexFrom * sizeof(uint32_t)),
                            static_cast<GLsizeiptr>((indexCount - t.indexFrom) * sizeof(uint32_t)),
                            m.indices().data() + t.indexFrom);
        }
        // The array buffer binding is not part of the vertex array. Both upload paths finish with
        // instanceVbo_ bound there.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBindVertexArray(0);
        g.uploadedVersion = m.version();
        return;
    }
    if (g.kind != GpuHandle::Kind::Mesh) {
        g.kind = GpuHandle::Kind::Mesh;
        g.owner = tRendererId;
        glGenVertexArrays(1, &g.names[0]);
        glGenBuffers(2, &g.names[1]);
    }
    // Taken and dropped: the whole arrays go up below, which covers any pending tail.
    m.takeTailChange();
    // The room is at least the count, whatever the mesh asks for. Extra room gives a buffer filled
    // only at the front, so later growth can take the tail path above. With 100 vertices and room
    // for 400, 19200 bytes are reserved and 4800 written.
    const size_t vertexRoom = std::max(vertexCount, m.gpuVertexRoom());
    const size_t indexRoom = std::max(indexCount, m.gpuIndexRoom());
    std::vector<float> data = packVertices(m, 0, vertexCount);
    glBindVertexArray(g.names[0]);
    glBindBuffer(GL_ARRAY_BUFFER, g.names[1]);
    if (vertexRoom > vertexCount) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexRoom) * kRowBytes, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                        data.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
    }
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    // Each of these calls records the array buffer bound at that moment, so the mesh's vertex
    // buffer has to stay bound until all four are done.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.names[2]);
    if (indexRoom > indexCount) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexRoom * sizeof(uint32_t)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexCount * sizeof(uint32_t)),
                        m.indices().data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)),
                     m.indices().data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Slots 4 to 9 advance once per instance rather than once per vertex, so all vertices of one
    // copy see the same values.
    for (int i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
    // The reserved room is counted, not just the filled part, since that is what the buffers
    // occupy.
    account(g, uint64_t(vertexRoom) * kRowBytes + uint64_t(indexRoom) * sizeof(uint32_t));
    // The version lets the next call return early; the layout and the two rooms decide whether a
    // later change may take the tail path.
    g.uploadedVersion = m.version();
    g.uploadedLayout = m.layoutVersion();
    g.vertexRoom = uint32_t(vertexRoom);
    g.indexRoom = uint32_t(indexRoom);
    // The GPU holds it now; a mesh that can get its arrays back lets them go.
    m.releaseCpuCopy();
}

// Makes the colour texture and framebuffer of a render texture on first use. names[0] is the
// texture that others sample, names[1] the framebuffer that cameras draw into and readPixels()
// reads from.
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
    account(g, uint64_t(t.width()) * uint64_t(t.height()) * 4);
    GLint filter = t.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Made in the middle of a pass when a material shows a texture no camera has drawn
    // yet: leave the pass's framebuffer, clear colour and unit as they were.
    GLint drawFbo = 0, readFbo = 0;
    GLfloat clear[4];
    // Binding GL_FRAMEBUFFER replaces the draw and read bindings together, and the two may differ,
    // so each is saved and put back separately.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGenFramebuffers(1, &g.names[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, g.names[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.names[0], 0);
    // New storage has undefined contents. The clear makes a texture that is shown before any
    // camera has drawn it fully transparent.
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

// Returns the GL name to bind for a texture, uploading it first when it is new or its version has
// moved on. The fallback comes back when there is no texture, no pixels or no usable render
// target, so that the draw can go on.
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
    StartupTimes::Scope timed("texture upload");
    const bool cube = t->kind() == TextureKind::Cube;
    // Compressed blocks are preferred, except for cube maps and once the driver has refused them.
    const CompressedImage* blocks = cube || compressedTexturesRefused() ? nullptr : t->compressed();
    // No version is recorded on this way out, so pixels that arrive later are picked up by the
    // next call.
    if (!cube && !blocks && t->image().empty())
        return fallback;
    const bool first = g.kind != GpuHandle::Kind::Texture;
    if (first) {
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
    if (blocks) {
        // A refusal also sets the flag behind compressedTexturesRefused(), so the recursive call
        // below finds no blocks, takes the pixel path and cannot come back here.
        const bool uploaded = uploadCompressedLevels(*blocks, t->name.c_str());
        if (uploaded) {
            // Levels are blended only when there is more than one and the texture asks for
            // trilinear; otherwise level 0 alone is sampled.
            const bool levels = blocks->levels.size() > 1 && t->filter == TextureFilter::Trilinear;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            t->filter == TextureFilter::Point ? GL_NEAREST
                            : levels                          ? GL_LINEAR_MIPMAP_LINEAR
                                                              : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR);
            const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            account(g, blocks->gpuBytes());
            g.uploadedVersion = t->version();
            // The blocks may go only after a successful upload, when the recorded version keeps
            // later calls from needing them.
            t->releaseCompressedBytes();
        }
        glActiveTexture(static_cast<GLenum>(activeUnit));
        // A driver without ETC2 gets the pixels of the PNG beside the blocks.
        return uploaded ? g.names[0] : (t->image().empty() ? fallback : ensureTexture(t, fallback));
    }
    // This counts for 2D textures only; a cube map's levels are made whatever it says.
    const bool mips = t->mipmaps() && t->filter == TextureFilter::Trilinear;
    // A new texture's mip levels are filtered here rather than by
    // glGenerateMipmap, which on software GL compiles a blit program at its
    // first call (a fifth of a second of start-up). Edited textures (liveries)
    // are re-filtered by GL, which is cheaper per edit.
    const bool cpuMips = first;
    // Uploads the image at the given level, halves it and repeats until the 1 by 1 level is out,
    // because a mipmapped texture that lacks a level is incomplete. For an 8 by 8 top, the 4 by 4
    // half arrives as level 1, and 2 by 2 and 1 by 1 follow as levels 2 and 3.
    auto chainFrom = [](GLenum face, int level, Image img) {
        for (;; ++level) {
            glTexImage2D(face, level, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.pixels.data());
            if (img.width == 1 && img.height == 1)
                break;
            img = halfSize(img);
        }
    };
    // The levels under `top`, filtered here for a new texture or by GL for an edit.
    auto levelsBelow = [&](GLenum face, const Image& top, bool upsideDown) {
        if (top.width == 1 && top.height == 1)
            return;
        // Only the first halving turns the rows over, since the later ones start from its result.
        // On the GL path a cube waits for NEGATIVE_Z, the last face uploaded, because
        // glGenerateMipmap needs level 0 of all six.
        if (cpuMips)
            chainFrom(face, 1, halfSize(top, upsideDown));
        else if (face == target || face == GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
            glGenerateMipmap(target);
    };
    if (cube) {
        // Faces go up in their own row order, without the turn the 2D path makes, as GL lays out
        // cube faces from the top.
        for (int f = 0; f < 6; ++f) {
            const Image& face = t->faces()[f];
            const GLenum side = GL_TEXTURE_CUBE_MAP_POSITIVE_X + f;
            glTexImage2D(side, 0, GL_RGBA8, face.width, face.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         face.pixels.data());
            levelsBelow(side, face, false);
        }
    } else {
        // Image rows run top-down; GL's first row is v = 0, the bottom. The rows
        // go up in bands turned over in a small buffer, not in a turned copy of
        // the whole picture (4 MB more at the peak for a 1024 square).
        const Image& img = t->image();
        const size_t stride = static_cast<size_t>(img.width) * 4;
        // The buffer holds at most 256 KB unless a single row is longer. At width 1024 a row is
        // 4096 bytes, so a band is 64 rows and a picture 1024 high takes 16 of them. The clamp
        // keeps at least one row for very wide pictures.
        const int band = std::clamp(int((256 * 1024) / stride), 1, img.height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        std::vector<uint8_t> rows(static_cast<size_t>(band) * stride);
        for (int y = 0; y < img.height; y += band) {
            // The last band takes what is left: at height 100 with bands of 64 rows, the second
            // has 36.
            const int n = std::min(band, img.height - y);
            // GL row y + k takes its row counted from the bottom of the image. At height 1024, GL
            // row 0 gets image row 1023.
            for (int k = 0; k < n; ++k)
                std::memcpy(&rows[size_t(k) * stride], img.row(img.height - 1 - (y + k)), stride);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, img.width, n, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        }
        if (mips)
            levelsBelow(GL_TEXTURE_2D, img, true);
    }
    // Point filtering wins over mip levels, even for a cube map that has them.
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
    {
        const Image& top = cube ? t->faces()[0] : t->image();
        // A 1024 square counts 4194304 bytes, or 5592405 with its mip levels. All six faces of a
        // cube are taken to be as large as the first.
        uint64_t bytes = uint64_t(top.width) * uint64_t(top.height) * 4 * (cube ? 6 : 1);
        // A full mip chain adds a third.
        if (mips || cube)
            bytes += bytes / 3;
        account(g, bytes);
    }
    g.uploadedVersion = t->version();
    return g.names[0];
}

// Hands out a scene target of exactly this size and sample count, reusing one where it can. The
// reference points into targets_, so it must not be kept across another call, which may add or
// drop entries.
GlRenderer::Target& GlRenderer::sceneTarget(int w, int h, int samples) {
    for (Target& t : targets_)
        if (t.w == w && t.h == h && t.samples == samples) {
            t.lastUse = frameNo_;
            return t;
        }
    // Drop targets unused for a while so resizes do not pile up memory.
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](Target& t) {
                                      // Reached only when no target fits. One last used in frame
                                      // 100 survives a search in frame 219 and goes in frame 220.
                                      // The names can be deleted inside the test because remove_if
                                      // asks once per element.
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
    // Depth is a texture rather than a renderbuffer so that later steps can sample it;
    // renderCamera() hands it to drawFlares().
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // ES 3 cannot filter this depth format linearly; with GL_LINEAR the texture would be
    // incomplete.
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
    // With multisampling the scene gets a second framebuffer made of renderbuffers, to be resolved
    // into the textures above. Size and formats repeat theirs, as ES 3 resolves only between
    // matching formats.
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

// One camera, pass by pass: shadow map, opaque scene and sky, projectors and
// blended surfaces, MSAA resolve, post effects and composite, then flares.
void GlRenderer::renderCamera(RenderFrame& frame, const CameraView& cam) {
    CameraOutput out;
    if (!cameraOutput(cam, out))
        return;
    const Mat4 viewProj = cam.projection * cam.view;
    cullVisible(frame, cam, viewProj);

    pickLights(frame, cam);
    const bool shadows = shadowPass(frame, cam);

    Target& t = beginScene(frame, cam, out);
    // Set anew for each camera, so one without shadows does not inherit the answer of the camera
    // before it.
    shadowsActive_ = shadows;

    BatchState state;
    const size_t opaqueCount = opaquePass(frame, cam, viewProj, state);
    if (cam.clear == ClearMode::Sky) {
        skyPass(frame, cam, viewProj);
        // skyPass() is not given the batch state, so the shader change is noted by hand. Without
        // this the state would still name the last opaque shader when the transparent pass starts.
        state.shader = ShaderKind::Sky;
    }
    transparentPass(frame, cam, viewProj, opaqueCount, state);

    // From here each step builds on the one before: the resolved target goes to postPass(), its
    // result to composite(), and the flares come last, over the finished picture.
    resolveScene(frame, cam, t, out);
    const PostEffects post = postPass(cam, t, out, viewProj);
    composite(cam, t, out, post);
    drawFlares(frame, cam, viewProj, t.depth);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::pixelViewport(const Rect& r, int w, int h, int& x, int& y, int& vw, int& vh) {
    x = static_cast<int>(std::lround(r.x * w));
    y = static_cast<int>(std::lround(r.y * h));
    vw = std::max(1, static_cast<int>(std::lround(r.width * w)));
    vh = std::max(1, static_cast<int>(std::lround(r.height * h)));
}

// Tells whether one later camera paints over all of camera i's viewport. The list must already be
// in drawing order, because only the entries after i are looked at. Two cameras that cover it only
// between them do not count.
bool GlRenderer::hiddenOnScreen(const std::vector<const CameraView*>& cams, size_t i) const {
    const CameraView& a = *cams[i];
    // A camera with a target of its own is not judged by what covers the screen.
    if (a.target)
        return false;
    int ax, ay, aw, ah;
    pixelViewport(a.viewport, width_, height_, ax, ay, aw, ah);
    for (size_t j = i + 1; j < cams.size(); ++j) {
        const CameraView& b = *cams[j];
        if (b.target)
            continue;
        // A camera that starts from the screen shows what lies under it.
        if (b.clear == ClearMode::DepthOnly || b.clear == ClearMode::Nothing)
            return false;
        int bx, by, bw, bh;
        pixelViewport(b.viewport, width_, height_, bx, by, bw, bh);
        // Its composite writes every pixel of its viewport, opaque.
        if (bx <= ax && by <= ay && bx + bw >= ax + aw && by + bh >= ay + ah)
            return true;
    }
    return false;
}

// Starts from the screen's values and replaces them when the camera has a usable render texture.
// On false, renderCamera() skips the camera.
bool GlRenderer::cameraOutput(const CameraView& cam, CameraOutput& out) {
    // Where the camera's picture ends up, and at what size.
    out.fbo = presentFbo_;
    out.w = width_;
    out.h = height_;
    out.tex = presentTex_;
    out.toTexture = cam.target && cam.target->kind() == TextureKind::RenderTarget;
    if (cam.target && !out.toTexture) {
        LOG_WARN("render: a camera's target must be a render texture; drawing to the screen");
    }
    if (out.toTexture) {
        if (!ensureRenderTarget(*cam.target))
            return false;
        out.fbo = cam.target->gpu().names[1];
        out.tex = cam.target->gpu().names[0];
        out.w = cam.target->width();
        out.h = cam.target->height();
    }
    pixelViewport(cam.viewport, out.w, out.h, out.vx, out.vy, out.vw, out.vh);
    // The quality scale and multisampling apply to the screen only; a render texture is drawn at
    // its own size. A 1280 by 720 viewport at scale 0.75 gives a 960 by 540 scene.
    const float scale = out.toTexture ? 1.0f : mathf::clamp(quality_.renderScale, 0.25f, 2.0f);
    out.sw = std::max(1, static_cast<int>(out.vw * scale));
    out.sh = std::max(1, static_cast<int>(out.vh * scale));
    // Off is stored as 0, never 1, so settings of 0 and 1 share the same target in sceneTarget().
    out.samples = out.toTexture ? 0 : (quality_.msaa > 1 ? quality_.msaa : 0);
    return true;
}

// Draws a whole frame: frees what was queued, clears the present target, draws the cameras in
// order, fills in the statistics, runs the overlay and copies the result to the window. The frame
// counter moves first because sceneTarget() measures age by it.
void GlRenderer::render(RenderFrame& frame) {
    ++frameNo_;
    stats_ = {};
    releaseQueued();
    ensurePresent();
    // Cleared once per frame, not per camera, so that the marks of all cameras add up.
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
    for (size_t i = 0; i < cams.size(); ++i) {
        // Until game code picks one, a scene's cameras all draw; those a later
        // camera paints over are only culled, so renderers still learn they were seen.
        if (hiddenOnScreen(cams, i))
            cullVisible(frame, *cams[i], cams[i]->projection * cams[i]->view);
        else
            renderCamera(frame, *cams[i]);
    }
    stats_.cameras = static_cast<int>(cams.size());
    stats_.textureBytes = textureBytes_;
    // The instance buffer has no GpuHandle, so account() does not include it and its capacity is
    // added here.
    stats_.bufferBytes = bufferBytes_ + instanceCapacity_;
    for (uint8_t v : frame.visible)
        (v ? stats_.visibleItems : stats_.culledItems)++;

    if (overlay_) {
        // The last camera may have left another framebuffer or viewport set. Drawing the overlay
        // into the present target, before the copy, also puts it in what readPixels() returns for
        // the screen.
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
    // The passes before may have left these on, and any of them could drop or mix pixels of the
    // copy.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program(Prog::Copy).id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, presentTex_);
    // The draw names three vertices but feeds no attributes, so a vertex array with none enabled
    // is bound.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Copies a rectangle, measured from the bottom-left, out of a render texture, or out of the
// present target when none is given. The image has the size asked for, even where the rectangle
// reaches past the edge.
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
    // With x -10 and w 20 on a target 100 wide, the columns read are 0 to 9, and they land in
    // columns 10 to 19 of the result.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(tw, x + w), y1 = std::min(th, y + h);
    if (x1 <= x0 || y1 <= y0)
        return out;
    std::vector<uint8_t> buf(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows come back without padding, which the rowBytes steps below rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int ry = y0; ry < y1; ++ry) {
        // With y 0 and h 50, GL row 0 goes to image row 49 and GL row 49 to image row 0.
        const int outRow = (h - 1) - (ry - y); // image rows run top-down
        std::memcpy(out.row(outRow) + (x0 - x) * 4, &buf[(ry - y0) * rowBytes], rowBytes);
    }
    return out;
}

// Needs a current GL context, since the constructor compiles a shader at once. Returns null when
// that fails, so the caller has to check.
std::unique_ptr<Renderer> createGlRenderer(int width, int height) {
    auto r = std::make_unique<GlRenderer>(width, height);
    if (!r->ok()) {
        LOG_ERROR("render: the GL renderer could not start; shaders failed");
        return nullptr;
    }
    return r;
}

} // namespace eng
