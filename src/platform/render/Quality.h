#pragma once

namespace eng {

// What one quality level turns on. Levels 0 (lowest) to 4 (highest).
struct RenderQuality {
    int level = 3;
    const char* name = "High";
    int shadowMapSize = 2048; // 0: no shadows
    int pcfTaps = 9;          // shadow filter taps
    int msaa = 2;             // samples, 0 or 1: none
    float renderScale = 1.0f; // 3D scene resolution relative to the screen
    bool postEffects = true;  // bloom and sun shafts may run
    float shadowDistance = 60.0f;
    int maxLights = 8; // point and spot lights per frame
};

constexpr int kQualityLevels = 5;
RenderQuality renderQuality(int level);

} // namespace eng
