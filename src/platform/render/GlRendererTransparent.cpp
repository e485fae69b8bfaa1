// The blended pass: projectors onto what is drawn, then transparent surfaces back to front.
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/GlRendererPasses.h"

namespace eng {

using namespace glpass;

// Draws the visible opaque items inside each projector's frustum a second time, with the
// projector's material. The items in visible must have a material, and the instance buffer is
// overwritten for every projector that hits something.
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
        // The line between the middles of the near and far planes gives the direction for
        // perspective and parallel projectors alike.
        Vec3 a = inv.multiplyPoint({0, 0, -1}), b = inv.multiplyPoint({0, 0, 1});
        Vec3 dir = (b - a).normalized();
        instanceData_.clear();
        std::vector<Batch> batches;
        for (int i : visible) {
            const DrawItem& it = frame.items[i];
            if (it.material->isTransparent() || (it.layer & pr.ignoreLayers))
                continue;
            if (!pf.intersects(worldBounds(it)))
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
        // The negative offset pulls the surfaces slightly towards the camera, so they pass LEQUAL
        // against the depth they wrote themselves.
        glPolygonOffset(-1.0f, -2.0f);
        for (const Batch& bt : batches)
            drawBatch(bt);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Without projectors, batchScratch_ must still hold this camera's batches, the blended ones from
// opaqueCount on, with their instances uploaded.
void GlRenderer::transparentPass(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                                 size_t opaqueCount, BatchState& state) {
    drawProjectors(frame, visibleScratch_, viewProj);
    std::vector<Batch>& batches = batchScratch_;
    if (!frame.projectors.empty()) {
        // Projectors re-used the instance buffer; rebuild it for the blended pass.
        batches.clear();
        instanceData_.clear();
        // The opaque batches are rebuilt but not drawn again: with 40 opaque and 5 blended ones,
        // skip is 40 and the range passed on is 40 to 45.
        buildBatches(frame, visibleScratch_, false, cam.position, batches);
        const size_t skip = batches.size();
        buildBatches(frame, visibleScratch_, true, cam.position, batches);
        uploadInstances();
        // drawProjectors may have changed the program, so the shader remembered in state need not
        // be the one in use.
        state.shader = ShaderKind::Sky;
        drawBatchRange(frame, cam, viewProj, skip, batches.size(), state);
    } else {
        drawBatchRange(frame, cam, viewProj, opaqueCount, batches.size(), state);
    }
    // A later depth clear would do nothing while depth writing is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

} // namespace eng
