#pragma once
#include <GLES3/gl3.h>

namespace eng {

// Compiles one shader stage; 0 (with a log line naming `name`) when it fails.
GLuint compileGlShader(GLenum type, const char* src, const char* name);

} // namespace eng
