// Post effects at a quarter of the scene size (bloom, sun shafts, blur) and the composite.
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/GlRendererPasses.h"

namespace eng {

using namespace glpass;

// Turns a drawn scene into the final picture. resolveScene copies a multisampled scene into plain
// textures, postPass makes the bloom, shaft and blur images from them, and composite mixes those
// with the scene colour, so they must run in that order. Each effect owns a pair of buffers, sized
// on demand by ensureColorBuffer, and must leave its result in the first one, where composite
// looks. The PostEffects value tells composite which of them were filled for this camera.
void GlRenderer::ensureColorBuffer(ColorBuffer& b, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    // A buffer of the right size is kept as it is, old picture included, so each pass must cover
    // all of it.
    if (b.fbo && b.w == w && b.h == h)
        return;
    // Names are made once and kept through a resize, so a stored texture id such as blurredScreen_
    // stays valid.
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
    // The framebuffer stays bound on this path but not on the early return, so callers bind their
    // own target afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.tex, 0);
    b.w = w;
    b.h = h;
}

// Sets no vertex data, only three vertices for one triangle. The caller must have bound the
// program, framebuffer, viewport and textures.
void GlRenderer::drawFullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls++;
}

// Both buffers must have the same size, as the viewport is set once from a. The source may be b's
// own texture, since it is copied out before b is written, but not a's, which would be read while
// being drawn to.
void GlRenderer::blurInto(ColorBuffer& a, ColorBuffer& b, GLuint source, int passes) {
    // source -> a (downsampled copy), then a <-> b separable passes; result in a.
    glBindFramebuffer(GL_FRAMEBUFFER, a.fbo);
    glViewport(0, 0, a.w, a.h);
    glUseProgram(program(Prog::Copy).id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    drawFullscreen();
    glUseProgram(program(Prog::Blur).id);
    // Each round blurs sideways into b and then upwards back into a, so any number of rounds ends
    // in a. Two rounds cost 5 draws with the copy.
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

void GlRenderer::resolveScene(const RenderFrame& frame, const CameraView& cam, const Target& t,
                              const CameraOutput& out) {
    // Without a multisampled framebuffer, beginScene has already drawn straight into t.fbo.
    if (!t.msFbo)
        return;
    // Depth is resolved only for the passes that read it: a depth resolve
    // costs a driver shader of its own.
    const bool needDepth = (cam.post.sunShafts && quality_.postEffects) || !frame.flares.empty();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    // The rectangles match and the filter is nearest because GLES 3 demands both: the first for
    // multisampled sources, the second for depth.
    glBlitFramebuffer(0, 0, out.sw, out.sh, 0, 0, out.sw, out.sh,
                      GL_COLOR_BUFFER_BIT | (needDepth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
}

// Decides which effects run, renders their images and reports the choice. Depth testing is left
// off.
GlRenderer::PostEffects GlRenderer::postPass(const CameraView& cam, const Target& t, const CameraOutput& out,
                                             const Mat4& viewProj) {
    // Post effects work at a quarter of the scene size.
    const int sw = out.sw, sh = out.sh;
    PostEffects fx;
    const bool post = quality_.postEffects;
    fx.bloom = post && cam.post.bloom && cam.post.bloomIntensity > 0;
    fx.shafts = post && cam.post.sunShafts && cam.post.sunShaftIntensity > 0 && sun_.present;
    // Blur ignores the quality switch that governs bloom and shafts.
    fx.blur = cam.post.blur > 0.001f;
    Vec2 sunScreen;
    if (fx.shafts) {
        // sun_.dir points the way the light travels, so the sun is looked for against it.
        Vec4 c = viewProj * Vec4(cam.position - sun_.dir * cam.farClip * 0.5f, 1.0f);
        if (c.w > 0) {
            sunScreen = {c.x / c.w * 0.5f + 0.5f, c.y / c.w * 0.5f + 0.5f};
            // Shafts have full strength while the sun is within 60 degrees of the view direction,
            // where the cosine is 0.5, and fade to nothing at 90. At 80 degrees the factor is
            // about 0.35.
            Vec3 fwd = Vec3(cam.view.at(2, 0), cam.view.at(2, 1), cam.view.at(2, 2)).normalized();
            fx.sunFacing = mathf::clamp01(Vec3::dot(fwd, -sun_.dir) * 2.0f);
        }
        fx.shafts = fx.sunFacing > 0.01f;
    }
    // A 1920 x 1080 scene gives 480 x 270; the lower limit of 1 covers scenes under 4 pixels.
    const int qw = std::max(1, sw / 4), qh = std::max(1, sh / 4);
    glDisable(GL_DEPTH_TEST);
    if (fx.bloom) {
        ensureColorBuffer(bloomA_, qw, qh);
        ensureColorBuffer(bloomB_, qw, qh);
        // The bright parts go into the second buffer, so that blurInto can copy them to the first
        // and then reuse the second as scratch.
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
    if (fx.shafts)
        sunShafts(t, sunScreen, static_cast<float>(sw) / sh, qw, qh);
    if (fx.blur) {
        ensureColorBuffer(blurA_, qw, qh);
        ensureColorBuffer(blurB_, qw, qh);
        blurInto(blurA_, blurB_, t.color, 3);
        // Cameras that draw to a texture do not set this. It holds the id of blurA_'s texture, not
        // a copy of the picture.
        if (!out.toTexture)
            blurredScreen_ = blurA_.tex;
    }
    return fx;
}

// Draws a mask from scene colour and depth, then smears it twice along lines through the sun's
// screen position.
void GlRenderer::sunShafts(const Target& t, const Vec2& sunScreen, float aspect, int qw, int qh) {
    ensureColorBuffer(shaftA_, qw, qh);
    ensureColorBuffer(shaftB_, qw, qh);
    glBindFramebuffer(GL_FRAMEBUFFER, shaftA_.fbo);
    glViewport(0, 0, qw, qh);
    glUseProgram(program(Prog::ShaftMask).id);
    glUniform2f(program(Prog::ShaftMask).loc[uSunScreen], sunScreen.x, sunScreen.y);
    glUniform1f(program(Prog::ShaftMask).loc[uAspect], aspect);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glActiveTexture(GL_TEXTURE0 + kUnitDepth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    drawFullscreen();
    glUseProgram(program(Prog::ShaftRadial).id);
    glUniform2f(program(Prog::ShaftRadial).loc[uSunScreen], sunScreen.x, sunScreen.y);
    glUniform1f(program(Prog::ShaftRadial).loc[uAspect], aspect);
    // The mask step left the depth unit active; the loop's binds must go to unit 0.
    glActiveTexture(GL_TEXTURE0);
    // The lengths used are 0.9 and then 0.9 * 0.4 = 0.36.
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
    // After the last swap src holds the result. Two passes end in shaftA_; an odd number would end
    // in shaftB_, and swapping the structs keeps the result where composite reads it.
    if (src != &shaftA_)
        std::swap(shaftA_, shaftB_);
}

void GlRenderer::composite(const CameraView& cam, const Target& t, const CameraOutput& out,
                           const PostEffects& fx) {
    glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
    glViewport(out.vx, out.vy, out.vw, out.vh);
    const Program& p = program(Prog::Composite);
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glActiveTexture(GL_TEXTURE0 + kUnitSecond);
    // An effect that is off gets the black texture, so an old picture in its buffer cannot show.
    // The shadow and cube units serve as ordinary 2D inputs here.
    glBindTexture(GL_TEXTURE_2D, fx.bloom ? bloomA_.tex : black_);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, fx.shafts ? shaftA_.tex : black_);
    glActiveTexture(GL_TEXTURE0 + kUnitCube);
    glBindTexture(GL_TEXTURE_2D, fx.blur ? blurA_.tex : black_);
    glUniform1f(p.loc[uBloomIntensity], fx.bloom ? cam.post.bloomIntensity : 0.0f);
    glUniform1f(p.loc[uShaftIntensity], fx.shafts ? cam.post.sunShaftIntensity * fx.sunFacing : 0.0f);
    // Green and blue are lowered a little, which makes the shafts warmer than the sun's own
    // colour.
    uniform3(p.loc[uShaftColor], {sun_.color.r, sun_.color.g * 0.95f, sun_.color.b * 0.85f});
    glUniform1f(p.loc[uBlur], fx.blur ? cam.post.blur : 0.0f);
    drawFullscreen();
    glActiveTexture(GL_TEXTURE0 + kUnitCube);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace eng
