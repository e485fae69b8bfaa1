// The shadow pass: the sun's depth map, drawn before each camera that wants shadows.
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/GlRendererPasses.h"

namespace eng {

using namespace glpass;

// Creates the framebuffer and texture names once; a new size only reallocates the storage of the
// same texture. A rebuild leaves the framebuffer bound but the early return does not, so the
// caller has to bind it either way.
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

// A false result leaves the map and sun_.shadowViewProj as an earlier camera set them, so it tells
// whether they belong to this camera.
bool GlRenderer::shadowPass(const RenderFrame& frame, const CameraView& cam) {
    const bool shadows = sun_.shadows && quality_.shadowMapSize > 0 && cam.allowShadows;
    if (shadows) {
        ensureShadowMap(quality_.shadowMapSize);
        renderShadows(frame, cam);
    }
    return shadows;
}

// Overwrites instanceData_ and the uploaded instance buffer, and leaves the shadow framebuffer and
// viewport set, so whatever draws next has to set up its own.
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
    // A sphere round the slice keeps its size as the camera turns, and rounding up to quarters
    // absorbs small float differences, so the texel size holds still: 10.1 becomes 10.25.
    radius = std::ceil(radius * 4.0f) / 4.0f;

    const Vec3 dir = sun_.dir;
    // Vec3::up() would be almost parallel to a near-vertical sun and leave lookRotation without a
    // clear sideways axis.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Quat rot = Quat::lookRotation(dir, up);
    // Snap the centre to whole shadow texels so the edges do not shimmer as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(shadowSize_);
    Vec3 local = rot.inverse() * center;
    // Only the two axes across the light need snapping. With radius 32 and a 2048 map a texel is
    // 0.03125, so 1.05 drops to 33 texels, or 1.03125.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    center = rot * local;
    const float back = 80.0f;
    // Starting 80 units before the sphere takes in casters between it and the sun. With radius 32
    // the eye sits 112 back and the sphere ends at 144, which is the far plane.
    Vec3 eye = center - dir * (radius + back);
    Mat4 view = Mat4::TRS(eye, rot, Vec3::one()).inverse();
    Mat4 proj = Mat4::ortho(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + back);
    sun_.shadowViewProj = proj * view;

    // Items are tested against the light's box and not the camera's view, since one that is out of
    // sight can still throw a shadow into it.
    Frustum lf = Frustum::fromViewProjection(sun_.shadowViewProj);
    // Casters, grouped by mesh alone: the depth pass ignores materials.
    std::vector<int> casters;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& it = frame.items[i];
        if (!it.castShadows || !it.mesh || !it.material || it.mesh->empty() || it.material->isTransparent() ||
            it.material->shader() == ShaderKind::Unlit || !(it.layer & cam.cullingMask))
            continue;
        if (!lf.intersects(worldBounds(it)))
            continue;
        casters.push_back(static_cast<int>(i));
    }
    // The pointer order itself means nothing; it brings equal meshes together, which the batching
    // needs because it compares with the last batch alone.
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
        // An instance is 16 matrix floats and 8 zeros, which must total kInstanceFloats for this
        // index to be right. Casters A, A, B give batches starting at 0 and 2 with counts 2 and 1.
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
    // glClear obeys the depth mask, so writing has to be on before the clear or the old depths
    // would stay.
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
    // Shadow draws count in the general totals too; their own share is the growth over the loop.
    const int before = stats_.drawCalls, trianglesBefore = stats_.triangles;
    stats_.stateChanges++;
    for (const Batch& b : batches)
        drawBatch(b);
    stats_.shadowDrawCalls += stats_.drawCalls - before;
    stats_.shadowTriangles += stats_.triangles - trianglesBefore;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

} // namespace eng
