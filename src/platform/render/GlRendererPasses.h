#pragma once
// Texture units, instance layout and uniform helpers shared by the renderer's passes.
#include <GLES3/gl3.h>

#include <cmath>

#include "platform/math/Math.h"

namespace eng::glpass {

inline constexpr int kInstanceFloats = 24; // mat4, tint, uv rect
inline constexpr GLuint kUnitMain = 0, kUnitShadow = 1, kUnitCube = 2, kUnitSecond = 3, kUnitDepth = 4,
                        kUnitCubeBlur = 5, kUnitUpload = 7;

inline Vec3 linear(Color c) {
    return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
}

inline void uniformColor(GLint loc, Color c) {
    if (loc >= 0)
        glUniform4f(loc, c.r, c.g, c.b, c.a);
}
inline void uniform3(GLint loc, const Vec3& v) {
    if (loc >= 0)
        glUniform3f(loc, v.x, v.y, v.z);
}

} // namespace eng::glpass
