#pragma once

namespace eng {

// Frame clock of the current world. Inside a physics step deltaTime reads
// the fixed step.
struct Time {
    static float time();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeSinceLevelLoad();
    static float realtimeSinceStartup();
    static int frameCount();
    static float timeScale();
    static void setTimeScale(float s);
};

} // namespace eng
