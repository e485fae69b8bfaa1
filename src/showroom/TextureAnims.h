#pragma once
// Materials that move: scrolling water and a sprite-sheet animation.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class RendererComponent;
}

namespace showroom {

class WaterScroll : public eng::Component {
  public:
    float scrollSpeed1 = -0.07f;
    float scrollSpeed2 = -0.07f;
    eng::Ref<eng::RendererComponent> rend;
    std::string name1 = "_MainTex";
    std::string name2 = "_SpecTex";

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<WaterScroll>& b);
};

// Steps through a sheet of `_uvTieX` × `_uvTieY` frames, left to right and
// top to bottom, looping from `mLoopStartFrame`.
class Tiled_Texture_Animation : public eng::Component {
  public:
    int _uvTieX = 1;
    int _uvTieY = 1;
    float _fps = 10;
    float mWaitBeforeStart = 0;
    int mLoopStartFrame = 3;
    float mStartWait = 0;
    float iX = 0;
    float iY = 1;
    int mMaxFrames = 0;
    int mFrameCntr = 0;
    eng::Vec2 _size;
    eng::Ref<eng::RendererComponent> _myRenderer;
    int mLastCntr = -1;

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<Tiled_Texture_Animation>& b);
};

} // namespace showroom
