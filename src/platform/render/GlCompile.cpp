/*
 * Compiles one GLSL stage and hands the shader object to the caller, who must delete it.
 */
#include "platform/render/GlCompile.h"

#include "platform/log/Log.h"

namespace eng {

GLuint compileGlShader(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer driver messages are cut to fit, terminator included.
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LOG_ERROR("render: %s %s shader failed to compile: %s", name,
                  type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace eng
