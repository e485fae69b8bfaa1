/*
 * Forwards each clock query to the current world, looked up anew on every call. With no current
 * world the readings are zero, except for a time scale of 1 and a fixed step of 0.02, and setting
 * the time scale does nothing.
 */
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace eng {

float Time::time() {
    return World::current() ? World::current()->time() : 0.0f;
}
float Time::deltaTime() {
    return World::current() ? World::current()->deltaTime() : 0.0f;
}
float Time::unscaledDeltaTime() {
    return World::current() ? World::current()->unscaledDeltaTime() : 0.0f;
}
float Time::fixedDeltaTime() {
    // The fallback step of 0.02 seconds makes 50 steps a second.
    return World::current() ? World::current()->fixedDeltaTime() : 0.02f;
}
float Time::timeSinceLevelLoad() {
    return World::current() ? World::current()->timeSinceLevelLoad() : 0.0f;
}
float Time::realtimeSinceStartup() {
    return World::current() ? World::current()->realtime() : 0.0f;
}
int Time::frameCount() {
    return World::current() ? World::current()->frameCount() : 0;
}
float Time::timeScale() {
    return World::current() ? World::current()->timeScale() : 1.0f;
}
void Time::setTimeScale(float s) {
    if (World::current())
        World::current()->setTimeScale(s);
}

} // namespace eng
