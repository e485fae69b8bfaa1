// The scene pass: lights, culling, instanced batches, opaque surfaces and the sky.
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/GlRendererPasses.h"

namespace eng {

using namespace glpass;

// Chooses the sun and the lamps for one camera and leaves them in members that setFrameUniforms
// and skyPass read later. Lamps are ranked by distance to the camera, so the choice can differ
// between cameras of the same frame.
void GlRenderer::pickLights(const RenderFrame& frame, const CameraView& cam) {
    sun_ = SunState{};
    const LightData* sun = nullptr;
    // A shadow caster beats a light without shadows whatever their intensities: 0.5 with shadows
    // wins over 3 without. Intensity decides only between two lights with the same shadow setting,
    // and on equal intensity the earlier one stays.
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
        // A unit vector has a squared length of 1, so this catches a direction too short to
        // normalize. Straight down is used then, which keeps a zero vector out of the lighting.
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
        // A lamp with no intensity or range would light nothing, yet could take one of the few
        // slots.
        if (l.type == LightType::Directional || l.intensity <= 0 || l.range <= 0)
            continue;
        // Distance to the edge of the lamp's reach, 0 when the camera is inside it. With intensity
        // 2, range 10 and a distance of 13, d is 3 and the score 2 / (1 + 9) = 0.2; from inside
        // the range the score is the full 2.
        float d = std::max(0.0f, Vec3::distance(l.position, cam.position) - l.range);
        c.push_back({&l, l.intensity / (1.0f + d * d)});
    }
    std::sort(c.begin(), c.end(), [](const Cand& a, const Cand& b) { return a.score > b.score; });
    // 8 is the hard limit set by the 32-float arrays; the quality setting can only lower it.
    lightCount_ = std::min<int>(static_cast<int>(c.size()), std::min(8, quality_.maxLights));
    for (int i = 0; i < lightCount_; ++i) {
        const LightData& l = *c[i].l;
        // Intensity scales the colour after the conversion to linear. Scaling first would raise
        // the intensity to the power 2.2 as well.
        Vec3 col = linear(l.color) * l.intensity;
        Vec3 dir = l.direction.normalized();
        // spotAngle is the full cone, so half of it is used: 90 degrees gives cos 45, about 0.707.
        // The clamp keeps the half angle between 0.5 and 89.5 degrees and the cosine above 0.
        // Other lamps get a value too, but their spot flag is 0.
        float cosOuter = std::cos(mathf::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * mathf::Deg2Rad);
        const float pos[4] = {l.position.x, l.position.y, l.position.z, l.range};
        const float colr[4] = {col.x, col.y, col.z, l.type == LightType::Spot ? 1.0f : 0.0f};
        const float dirv[4] = {dir.x, dir.y, dir.z, cosOuter};
        std::memcpy(&lightPos_[i * 4], pos, sizeof pos);
        std::memcpy(&lightColor_[i * 4], colr, sizeof colr);
        std::memcpy(&lightDir_[i * 4], dirv, sizeof dirv);
    }
}

// Sends all of instanceData_ to the shared buffer, replacing its contents. Batches address that
// buffer by instance index, so this has to run after the last buildBatches and before the first
// drawBatch that relies on it.
void GlRenderer::uploadInstances() {
    const size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) {
        // At least doubles, so a slowly growing scene does not enlarge the store on each upload.
        // With 960 bytes held and 1056 needed (11 instances of 96), the new size is 1920.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old store so the driver need not wait for the previous pass.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    // With no instances there is nothing to copy.
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Points attributes 4 to 9 at the batch's first instance. OpenGL ES 3.0 has no base-instance draw
// call, so the offset has to go into the pointers: first = 10 gives 10 * 96 = 960 bytes. The
// pointers are stored in the bound vertex array, so the mesh's own must be bound beforehand.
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
    // Needs the mesh's GL objects to exist already; cullVisible calls ensureMesh for each item it
    // accepts.
    glBindVertexArray(b.mesh->gpu().names[0]);
    bindInstances(b.first);
    // The offset is in bytes and indices are 32 bits wide, so start 300 becomes 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(r.start) * 4), b.count);
    stats_.drawCalls++;
    stats_.triangles += static_cast<int>(r.count / 3) * b.count;
}

// Sorts one half of the items, opaque or blended, and merges neighbours that can share a draw
// call. It appends to both instanceData_ and out, so the caller clears them once and may call it
// twice. Projector items are left out of both halves, since drawProjectors handles them.
void GlRenderer::buildBatches(const RenderFrame& frame, const std::vector<int>& items, bool transparent,
                              const Vec3& eye, std::vector<Batch>& out) {
    std::vector<int> order;
    order.reserve(items.size());
    for (int i : items)
        if (frame.items[i].material->isTransparent() == transparent &&
            frame.items[i].material->shader() != ShaderKind::Projector)
            order.push_back(i);
    // Measures to the item's origin, the translation in its world matrix, not to the centre of its
    // bounds. Large blended meshes with an off-centre origin are ordered by that point.
    auto dist = [&](int i) {
        const Mat4& w = frame.items[i].world;
        return Vec3::distance(Vec3(w.m[12], w.m[13], w.m[14]), eye);
    };
    if (transparent) {
        // Distances are worked out once per item rather than in each comparison. The vector spans
        // all frame items so that an item index can address it directly.
        std::vector<float> d(frame.items.size());
        for (int i : order)
            d[i] = dist(i);
        // Queue first, then sorting order, then farthest first, because blending depends on what
        // is already behind. The stable sort keeps items equal in all three in their frame order,
        // so they do not swap places from one frame to the next.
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
        // After the queue, the keys run from the costliest state change to the cheapest, which
        // brings equal items together for merging. Depth plays no part, as the depth test sorts
        // out opaque surfaces. The index as last key makes the order complete, so an unstable sort
        // is enough.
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
        // Index of the instance about to be added: 240 floats already stored make it number 10.
        const int inst = static_cast<int>(instanceData_.size() / kInstanceFloats);
        instanceData_.insert(instanceData_.end(), it.world.m, it.world.m + 16);
        const float extra[8] = {it.tint.r,   it.tint.g,   it.tint.b,   it.tint.a,
                                it.uvRect.x, it.uvRect.y, it.uvRect.z, it.uvRect.w};
        instanceData_.insert(instanceData_.end(), extra, extra + 8);
        // Only the last batch is a candidate, so draw order is kept: A A B A makes three batches.
        // On the blended call the last opaque batch may be in out, but it cannot match, since an
        // equal material would have put both items in the same half.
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

// Makes the program current and sets what stays the same for all its batches under one camera.
// setMaterialUniforms writes to the current program, so it must come after this.
void GlRenderer::setFrameUniforms(const Program& p, const RenderFrame& frame, const CameraView& cam,
                                  const Mat4& viewProj) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.loc[uViewProj], 1, GL_FALSE, viewProj.m);
    uniform3(p.loc[uCameraPos], cam.position);
    // Shaders get the direction towards the sun, the opposite of the way its light travels.
    // Without a sun it points up and the colour below is black, so the term adds nothing.
    Vec3 toSun = sun_.present ? -sun_.dir : Vec3(0, 1, 0);
    uniform3(p.loc[uSunDir], toSun);
    Vec3 sc = sun_.present ? linear(sun_.color) * sun_.intensity : Vec3::zero();
    uniform3(p.loc[uSunColor], sc);
    uniform3(p.loc[uAmbient], linear(frame.ambient));
    if (p.loc[uReflections] >= 0)
        glUniform1f(p.loc[uReflections], frame.sky.reflections);
    // Sky colours go out as stored, here and in skyPass, while the ambient colour above is
    // converted to linear.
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
        // Shadows end at the nearest of three limits: the camera's far plane, the frame's distance
        // and the quality setting.
        const float far = std::min(cam.farClip, std::min(frame.shadowDistance, quality_.shadowDistance));
        // World size of one shadow texel, for the normal offset.
        float texel =
            shadows ? 2.0f / (sun_.shadowViewProj.at(0, 0) * static_cast<float>(shadowSize_)) : 0.0f;
        glUniform4f(p.loc[uShadowParams], shadows ? 1.0f : 0.0f, frame.shadowStrength, texel, far);
        // Moves clip coordinates from -1..1 to the 0..1 range of texture lookups and stored depth:
        // -1 * 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1. It is constant, so it is built once.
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
        // Bit 1 stands for the sharp cube and bit 2 for the blurred one, so 3 means both. The gray
        // cube is still bound in place of a missing one, which gives each sampler a complete
        // texture.
        glUniform1i(p.loc[uHasCube], (sharp ? 1 : 0) | (soft ? 2 : 0));
        glActiveTexture(GL_TEXTURE0 + kUnitCube);
        glBindTexture(GL_TEXTURE_CUBE_MAP, sharp ? sharp : grayCube_);
        glActiveTexture(GL_TEXTURE0 + kUnitCubeBlur);
        glBindTexture(GL_TEXTURE_CUBE_MAP, soft ? soft : grayCube_);
    }
    if (p.loc[uHaze] >= 0) {
        // Only pictures over the sky fade into its horizon.
        const float d = cam.clear == ClearMode::Sky ? frame.sky.hazeDistance : 0.0f;
        // The shader receives the reciprocal: a distance of 400 becomes 0.0025, and 0 turns haze
        // off without dividing by zero.
        const Color& h = frame.sky.horizon;
        glUniform4f(p.loc[uHaze], h.r, h.g, h.b, d > 0 ? 1.0f / d : 0.0f);
    }
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, shadowTex_ ? shadowTex_ : 0);
}

// Sends one material's textures and values to the current program. The locations decide what is
// sent, so one routine serves all mesh shaders; only the projector kind reads its textures under
// other names.
void GlRenderer::setMaterialUniforms(const Program& p, const Material& m) {
    const ShaderKind k = m.shader();
    const char* mainName = k == ShaderKind::Projector ? "_ShadowTex" : "_MainTex";
    const char* secondName = k == ShaderKind::Projector ? "_FalloffTex" : "_SpecTex";
    TexturePtr main = m.getTexture(mainName);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    // A cube texture cannot be bound to the 2D target, so it counts as missing here and white is
    // used, which leaves multiplied colours unchanged.
    glBindTexture(GL_TEXTURE_2D,
                  ensureTexture(main && main->kind() != TextureKind::Cube ? main.get() : nullptr, white_));
    if (p.loc[uMainST] >= 0) {
        Vec2 s = m.getTextureScale(mainName), o = m.getTextureOffset(mainName);
        glUniform4f(p.loc[uMainST], s.x, s.y, o.x, o.y);
    }
    if (p.loc[uSecondTex] >= 0) {
        TexturePtr second = m.getTexture(secondName);
        // The fallback is 0 so that a missing texture can be told from a real one. White is bound
        // in that case, and uHasSecond lets the shader ignore it.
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
    // Glossiness and metallic are held to 0..1, while _Intensity below goes out unclamped and may
    // exceed 1.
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
        // Expects colour already multiplied by alpha: 0.2 at alpha 0.5 over 0.8 gives 0.2 + 0.8 *
        // 0.5 = 0.6. Depth writes are off for the blended kinds, so one surface does not hide
        // another drawn after it.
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
        // Alpha has its own factors so that coverage adds up correctly. Alpha 0.5 over an opaque 1
        // gives 0.5 + 0.5 = 1; with the colour factors it would drop to 0.75 and leave a hole in a
        // texture target.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    default:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    }
}

// Collects the items this camera can see, in frame order. It only ever sets frame.visible, so
// marks from earlier cameras survive; that array must already be as long as frame.items.
void GlRenderer::cullVisible(RenderFrame& frame, const CameraView& cam, const Mat4& viewProj) {
    Frustum fr = Frustum::fromViewProjection(viewProj);
    std::vector<int>& visible = visibleScratch_;
    visible.clear();
    const DrawItem* tested = nullptr;
    bool inside = false;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.mesh || !it.material || it.mesh->empty() || !(it.layer & cam.cullingMask))
            continue;
        // Neighbouring items with the same box, such as submeshes of one object, reuse the last
        // frustum result instead of testing again.
        if (!tested || !sameBox(*tested, it))
            inside = fr.intersects(worldBounds(it));
        tested = &it;
        if (!inside)
            continue;
        visible.push_back(static_cast<int>(i));
        frame.visible[i] = 1;
        ensureMesh(*it.mesh);
    }
}

// Binds and clears the scene target and sets the depth and culling state the passes start from. It
// draws into the multisampled framebuffer when there is one, and resolveScene takes the picture on
// from there.
GlRenderer::Target& GlRenderer::beginScene(const RenderFrame& frame, const CameraView& cam,
                                           const CameraOutput& out) {
    const int sw = out.sw, sh = out.sh;
    Target& t = sceneTarget(sw, sh, out.samples);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo ? t.msFbo : t.fbo);
    glViewport(0, 0, sw, sh);
    // glClear obeys the depth mask, so a mask left off by a blended draw would keep the old depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (cam.clear == ClearMode::DepthOnly || cam.clear == ClearMode::Nothing) {
        // Start from what earlier cameras left in this part of the output.
        glDisable(GL_DEPTH_TEST);
        glUseProgram(program(Prog::Copy).id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, out.tex);
        // The copy reads the whole output; restrict it to the viewport by scaling through the viewport.
        glViewport(-out.vx * sw / out.vw, -out.vy * sh / out.vh, out.w * sw / out.vw, out.h * sh / out.vh);
        // For an 800 by 600 output with the camera in its right half and a 200 by 300 scene, the
        // viewport is -200, 0, 400, 300. The left half falls outside the target and the right half
        // fills it exactly.
        drawFullscreen();
        glViewport(0, 0, sw, sh);
        // Depth is cleared for ClearMode::Nothing too, so only colour carries over from earlier
        // cameras.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        Color bg = cam.clear == ClearMode::Sky ? frame.sky.horizon : cam.background;
        glClearColor(bg.r, bg.g, bg.b, cam.clear == ClearMode::Sky ? 1.0f : bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    // Lets through fragments at exactly the cleared depth of 1.0, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The reverse of GL's default: triangles that run clockwise on screen are the front faces.
    glFrontFace(GL_CW);
    return t;
}

size_t GlRenderer::opaquePass(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                              BatchState& state) {
    // The blended batches are built now as well: they share this pass's instance upload.
    std::vector<Batch>& batches = batchScratch_;
    batches.clear();
    instanceData_.clear();
    buildBatches(frame, visibleScratch_, false, cam.position, batches);
    // Taken between the two builds, this is where the blended batches begin.
    const size_t opaqueCount = batches.size();
    buildBatches(frame, visibleScratch_, true, cam.position, batches);
    uploadInstances();
    drawBatchRange(frame, cam, viewProj, 0, opaqueCount, state);
    return opaqueCount;
}

// Draws batches from..to-1 in order and sends only the state that differs from the batch before.
// The instance upload must still hold the data these batches were built with.
void GlRenderer::drawBatchRange(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                                size_t from, size_t to, BatchState& state) {
    const std::vector<Batch>& batches = batchScratch_;
    for (size_t i = from; i < to; ++i) {
        const Batch& b = batches[i];
        const ShaderKind k = b.material->shader();
        const Program& p = meshProgram(k);
        if (k != state.shader) {
            setFrameUniforms(p, frame, cam, viewProj);
            setBlend(k);
            // Flat sprites and glass are seen from both sides.
            if (k == ShaderKind::Sprite || k == ShaderKind::Text || k == ShaderKind::Glass ||
                k == ShaderKind::Additive)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            // Material and shadow flag belong to the program just left. Forgetting them makes this
            // batch send its own, even when its material is the same one as before.
            state.shader = k;
            state.material = nullptr;
            state.receive = -1;
            stats_.stateChanges++;
        }
        if (b.material != state.material) {
            setMaterialUniforms(p, *b.material);
            state.material = b.material;
            stats_.stateChanges++;
        }
        const int receive = b.receive ? 1 : 0;
        // Programs without this uniform leave the remembered flag alone, since nothing was sent.
        if (receive != state.receive && p.loc[uReceiveShadows] >= 0) {
            glUniform1i(p.loc[uReceiveShadows], receive);
            state.receive = receive;
        }
        drawBatch(b);
    }
}

// Fills the background with a full-screen draw. The depth test stays as the scene set it while
// depth writes are off, so the sky leaves the scene's depth as it was.
void GlRenderer::skyPass(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    const Program& sky = program(Prog::Sky);
    glUseProgram(sky.id);
    // Takes clip-space positions back to world space, from which a view direction can be found for
    // each pixel.
    Mat4 inv = viewProj.inverse();
    glUniformMatrix4fv(sky.loc[uInvViewProj], 1, GL_FALSE, inv.m);
    Vec3 toSun = sun_.present ? -sun_.dir : Vec3(0, 1, 0);
    uniform3(sky.loc[uSunDir], toSun);
    // Intensity is capped at 1.5 here, so a sun of intensity 3 tints the sky like one of 1.5 while
    // surfaces still get all of it.
    Vec3 tint = sun_.present ? Vec3(sun_.color.r, sun_.color.g, sun_.color.b) * std::min(sun_.intensity, 1.5f)
                             : Vec3::zero();
    uniform3(sky.loc[uSunTint], tint);
    glUniform1f(sky.loc[uSunSize], frame.sky.sunSize);
    uniform3(sky.loc[uSkyZenith], {frame.sky.zenith.r, frame.sky.zenith.g, frame.sky.zenith.b});
    uniform3(sky.loc[uSkyHorizon], {frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b});
    uniform3(sky.loc[uSkyGround], {frame.sky.ground.r, frame.sky.ground.g, frame.sky.ground.b});
    uniform3(sky.loc[uCameraPos], cam.position);
    // The sky's ground always fades into the horizon, even when surfaces do not.
    const float haze = frame.sky.hazeDistance > 0 ? frame.sky.hazeDistance : 400.0f;
    glUniform4f(sky.loc[uHaze], frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b, 1.0f / haze);
    drawFullscreen();
    // Turned back on because later opaque draws and depth clears depend on it; blending and
    // culling stay off.
    glDepthMask(GL_TRUE);
}

} // namespace eng
