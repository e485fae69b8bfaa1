/*
 * Sends ready-made ETC2 blocks to the bound 2D texture and remembers, for the whole process, when
 * the driver has refused them.
 */
#include "platform/render/GlCompressedTexture.h"

#include <GLES3/gl3.h>

#include <atomic>

#include "platform/log/Log.h"

namespace eng {

namespace {
std::atomic<bool> refused{false};
std::atomic<bool> announced{false};
} // namespace

bool compressedTexturesRefused() {
    return refused;
}

bool uploadCompressedLevels(const CompressedImage& blocks, const char* name) {
    if (refused)
        return false;
    // Errors left over from earlier calls are drained first, so the check after the upload sees
    // only what the upload raised.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (size_t i = 0; i < blocks.levels.size(); ++i) {
        const CompressedImage::Level& l = blocks.levels[i];
        glCompressedTexImage2D(GL_TEXTURE_2D, GLint(i), blocks.format, l.width, l.height, 0, GLsizei(l.size),
                               blocks.data.data() + l.offset);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(blocks.levels.size()) - 1);
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        LOG_WARN("render: the GL driver refuses ETC2 textures (error 0x%x on '%s'); drawing from the PNGs",
                 err, name);
        refused = true;
        return false;
    }
    // exchange() hands back the old value, so only the first successful texture is logged.
    if (!announced.exchange(true))
        LOG_INFO("render: drawing textures from ETC2 blocks (the first: '%s')", name);
    return true;
}

} // namespace eng
