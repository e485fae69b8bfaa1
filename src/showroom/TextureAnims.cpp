/*
 * Moves texture offsets on a renderer's material over time. The water scroller computes its
 * offsets straight from world time and keeps no running state. The sheet animation uses the clock
 * just to notice when a step is due and counts frames itself. Its start() has to set the frame
 * total before update() runs, because update() divides by it.
 */
#include "showroom/TextureAnims.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RendererComponent.h"

using namespace eng;

namespace showroom {

void WaterScroll::reflect(TypeBuilder<WaterScroll>& b) {
    ENG_FIELD(b, scrollSpeed1);
    ENG_FIELD(b, scrollSpeed2);
    ENG_FIELD(b, rend);
    ENG_FIELD(b, name1);
    ENG_FIELD(b, name2);
}

void WaterScroll::start() {
    if (!rend)
        rend = getComponent<RendererComponent>();
}

void WaterScroll::update() {
    if (!rend || !rend->sharedMaterial())
        return;
    const float t = world().time();
    MaterialPtr m = rend->material();
    // The offset is absolute, not accumulated: at 10 s a speed of -0.07 gives -0.7.
    m->setTextureOffset(name1, {t * scrollSpeed1, 0});
    m->setTextureOffset(name2, {t * scrollSpeed2, 0});
}

void Tiled_Texture_Animation::reflect(TypeBuilder<Tiled_Texture_Animation>& b) {
    ENG_FIELD(b, _uvTieX);
    ENG_FIELD(b, _uvTieY);
    ENG_FIELD(b, _fps).nonNegative();
    ENG_FIELD(b, mWaitBeforeStart).nonNegative();
    ENG_FIELD(b, mLoopStartFrame);
    ENG_FIELD(b, mStartWait).runtime();
    ENG_FIELD(b, iX).runtime();
    ENG_FIELD(b, iY);
    ENG_FIELD(b, mMaxFrames).runtime();
    ENG_FIELD(b, mFrameCntr).runtime();
    ENG_FIELD(b, _size).runtime();
    ENG_FIELD(b, _myRenderer).runtime();
    ENG_FIELD(b, mLastCntr).runtime();
}

void Tiled_Texture_Animation::start() {
    mStartWait = mWaitBeforeStart;
    // A sheet of no columns or rows would divide by zero; treat it as one frame.
    if (_uvTieX < 1 || _uvTieY < 1) {
        LOG_WARN("Tiled_Texture_Animation '%s': sheet %dx%d is empty; using 1x1", name().c_str(), _uvTieX,
                 _uvTieY);
        _uvTieX = std::max(_uvTieX, 1);
        _uvTieY = std::max(_uvTieY, 1);
    }
    // One frame's share of the sheet: 4 columns by 2 rows give 0.25 by 0.5.
    _size = {1.0f / float(_uvTieX), 1.0f / float(_uvTieY)};
    _myRenderer = getComponent<RendererComponent>();
    if (!_myRenderer || !_myRenderer->sharedMaterial()) {
        // Returning here leaves mMaxFrames at its initial 0, which update() must not use as a
        // divisor, so the component switches itself off.
        setEnabled(false);
        return;
    }
    MaterialPtr m = _myRenderer->material();
    m->setTextureScale("_MainTex", _size);
    // V counts up from the bottom, so the top row starts at 1 - _size.y.
    m->setTextureOffset("_MainTex", {0, 1 - _size.y});
    mMaxFrames = _uvTieX * _uvTieY;
    // Frames count from 0, so the total itself is already out of range. A single-frame sheet turns
    // the default start of 3 into 0.
    if (mLoopStartFrame >= mMaxFrames) {
        LOG_WARN("mLoopStartFrame error!!");
        mLoopStartFrame = 0;
    }
    mFrameCntr = 0;
}

void Tiled_Texture_Animation::update() {
    if (mStartWait > 0) {
        mStartWait -= world().deltaTime();
        if (mStartWait >= 0)
            return;
        mStartWait = 0;
    }
    // The tick just detects change; mFrameCntr picks the frame. At 10 fps, 0.25 s gives tick 2,
    // and a long stall still advances one frame.
    const int tick = int(std::floor(world().timeSinceLevelLoad() * _fps)) % mMaxFrames;
    if (tick == mLastCntr || !_myRenderer)
        return;
    iX = float(mFrameCntr % _uvTieX);
    // The added 1 makes V point at a row's lower edge. On a 4x2 sheet frame 0 gives iY 1 and V
    // 0.5, the top row; frame 5 gives iY 0 and V 1, which a repeating texture samples as 0, the
    // bottom row.
    iY = float((mFrameCntr / _uvTieX + 1) % _uvTieY);
    _myRenderer->material()->setTextureOffset("_MainTex", {_size.x * iX, 1 - _size.y * iY});
    // Frames before mLoopStartFrame play once as a lead-in, since the wrap returns to that frame.
    if (++mFrameCntr >= mMaxFrames)
        mFrameCntr = mLoopStartFrame;
    mLastCntr = tick;
}

} // namespace showroom
