/*
 * Turns a finished UI draw list into OpenGL ES calls, in the order the list holds its commands.
 * The constructor builds the program, the vertex layout and a one-pixel white texture; each draw
 * then brings its texture copies up to date, uploads vertices and indices, and issues one call per
 * non-empty command. The white texture stands in wherever a command has no usable texture, so one
 * shader serves both pictures and plain colours. A context must be current for construction,
 * drawing and destruction, unless abandon() ran before the destructor.
 */
#include "platform/ui/UiGlPainter.h"

#include "platform/render/ProgramCache.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <vector>

#include "platform/core/StartupTimes.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

namespace {
// Maps pixels to clip space without flipping y, as both start at the bottom-left: on a 1920-wide
// screen x = 0 gives -1, 960 gives 0 and 1920 gives 1.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

} // namespace

UiGlPainter::UiGlPainter() {
    StartupTimes::Scope timed("shaders");
    GLuint p = ProgramCache::build(kVs, kFs, "ui");
    // Returning here leaves every GL name at 0, so ok() is false, draw() stops early and the
    // destructor deletes nothing.
    if (!p) {
        LOG_ERROR("ui: shader program does not link; the UI will not draw");
        return;
    }
    program_ = p;
    uScreen_ = glGetUniformLocation(p, "uScreen");
    uTex_ = glGetUniformLocation(p, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding and the attribute pointers below, so it must already
    // be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    // The colour follows four floats, hence offset 16. Normalizing turns each byte into 0 to 1
    // (255 becomes 1.0), which the fragment shader can multiply directly.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    // Opaque white is neutral in the shader's multiplication, so an untextured quad shows exactly
    // its vertex colour.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UiGlPainter::~UiGlPainter() {
    for (auto& [k, e] : textures_)
        glDeleteTextures(1, &e.name);
    if (white_)
        glDeleteTextures(1, &white_);
    if (ibo_)
        glDeleteBuffers(1, &ibo_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (program_)
        glDeleteProgram(program_);
}

// Zeroing the program makes ok() false, so this painter draws nothing afterwards; a new context
// needs a new painter. The destructor then finds no names and makes no GL calls.
void UiGlPainter::abandon() {
    textures_.clear();
    program_ = vao_ = vbo_ = ibo_ = white_ = 0;
    vboBytes_ = iboBytes_ = 0;
}

// Gives the GL name to bind for a texture, uploading the image if the copy is missing or outdated.
// An upload changes the current texture binding.
uint32_t UiGlPainter::textureFor(const std::shared_ptr<Texture>& t) {
    if (!t)
        return white_;
    // Render textures belong to the renderer: use its colour texture.
    if (t->kind() == TextureKind::RenderTarget)
        return t->gpu().kind == GpuHandle::Kind::RenderTarget && t->gpu().names[0] ? t->gpu().names[0]
                                                                                   : white_;
    if (t->kind() != TextureKind::Texture2D || t->image().empty())
        return white_;
    Entry& e = textures_[t.get()];
    // The map is keyed by address, and a new texture may get the address of a destroyed one, even
    // with the same version number. The weak pointer tells them apart.
    const bool stale = e.source.expired() || e.source.lock() != t;
    if (e.name && !stale && e.version == t->version())
        return e.name;
    if (!e.name)
        glGenTextures(1, &e.name);
    glBindTexture(GL_TEXTURE_2D, e.name);
    const Image& img = t->image();
    // Rows go up as they are: the UI's v = 0 is the image's first row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
    const GLint filter = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.version = t->version();
    e.source = t;
    return e.name;
}

void UiGlPainter::draw(const UiDrawList& list, int width, int height) {
    lastDrawCalls_ = 0;
    ++frame_;
    if (!ok() || list.empty() || width <= 0 || height <= 0)
        return;
    // Forget copies of textures that are gone.
    if (frame_ % 120 == 0)
        for (auto it = textures_.begin(); it != textures_.end();) {
            // The GL name must be deleted before the erase, which drops the only record of it.
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.name);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    // Resolved before any command is drawn, because an upload rebinds the texture. Commands hold
    // raw pointers, so the lookup uses the same key.
    std::unordered_map<const Texture*, GLuint> names;
    for (const auto& t : list.textures())
        names[t.get()] = textureFor(t);

    // These three switches are put back at the end; the scissor test is left off whatever it was
    // before.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, float(width), float(height));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t vb = list.vertices().size() * sizeof(UiVertex),
                 ib = list.indices().size() * sizeof(uint32_t);
    // Storage grows to twice the need, so small increases do not reallocate: 3000 bytes reserve
    // 6000, and only a list above 6000 allocates again.
    if (vb > vboBytes_) {
        vboBytes_ = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), list.vertices().data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    if (ib > iboBytes_) {
        iboBytes_ = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), list.indices().data());
    for (const UiDrawCmd& c : list.commands()) {
        if (c.indexCount == 0)
            continue;
        if (c.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards so partly covered pixels stay visible: x from 10.4 to 20.2 becomes
            // 10 to 21, a width of 11. The size is held at 0 or more because glScissor rejects
            // negative values.
            const int x0 = int(std::floor(c.clip.x)), y0 = int(std::floor(c.clip.y));
            const int x1 = int(std::ceil(c.clip.xMax())), y1 = int(std::ceil(c.clip.yMax()));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        auto it = names.find(c.texture);
        glBindTexture(GL_TEXTURE_2D, it != names.end() ? it->second : white_);
        // With an index buffer bound, the last argument is a byte offset: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
        ++lastDrawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (depth)
        glEnable(GL_DEPTH_TEST);
    if (cull)
        glEnable(GL_CULL_FACE);
    if (!blend)
        glDisable(GL_BLEND);
}

} // namespace eng
