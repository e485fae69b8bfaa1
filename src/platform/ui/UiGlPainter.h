#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace eng {

class Texture;
class UiDrawList;

// Draws a UI draw list with OpenGL ES 3.0 into the bound framebuffer; needs
// a current context. Keeps its own copies of the UI's textures (atlas pages
// and pictures), re-uploaded when their version changes.
class UiGlPainter {
  public:
    UiGlPainter();
    ~UiGlPainter();
    UiGlPainter(const UiGlPainter&) = delete;
    UiGlPainter& operator=(const UiGlPainter&) = delete;
    bool ok() const { return program_ != 0; }
    // The context that held its GL names is gone: forget them, delete nothing.
    void abandon();

    void draw(const UiDrawList& list, int width, int height);
    int lastDrawCalls() const { return lastDrawCalls_; }

  private:
    uint32_t textureFor(const std::shared_ptr<Texture>& t);
    struct Entry {
        uint32_t name = 0;
        uint32_t version = 0;
        std::weak_ptr<Texture> source;
    };
    std::unordered_map<const Texture*, Entry> textures_;
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    int uScreen_ = -1, uTex_ = -1;
    size_t vboBytes_ = 0, iboBytes_ = 0;
    int lastDrawCalls_ = 0;
    uint64_t frame_ = 0;
};

} // namespace eng
