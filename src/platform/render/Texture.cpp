#include "platform/render/Texture.h"

#include "platform/log/Log.h"

namespace eng {

Texture::~Texture() {
    GpuReleaseQueue::push(gpu_);
}

std::shared_ptr<Texture> Texture::fromImage(Image image, bool mipmaps) {
    auto t = std::make_shared<Texture>();
    t->mipmaps_ = mipmaps;
    if (!mipmaps)
        t->filter = TextureFilter::Bilinear;
    t->setImage(std::move(image));
    return t;
}

std::shared_ptr<Texture> Texture::solid(Color c, int size) {
    return fromImage(Image(size, size, c), false);
}

std::shared_ptr<Texture> Texture::cube(std::array<Image, 6> faces) {
    auto t = std::make_shared<Texture>();
    t->kind_ = TextureKind::Cube;
    t->width_ = faces[0].width;
    t->height_ = faces[0].height;
    for (const Image& f : faces) {
        if (f.width != t->width_ || f.height != t->height_ || f.width != f.height) {
            LOG_WARN("render: cube faces must be square and equal in size; using a grey cube");
            for (Image& g : faces)
                g = Image(4, 4, Color::gray());
            t->width_ = t->height_ = 4;
            break;
        }
    }
    t->faces_ = std::move(faces);
    t->wrap = TextureWrap::Clamp;
    return t;
}

std::shared_ptr<Texture> Texture::renderTarget(int width, int height, bool depth) {
    auto t = std::make_shared<Texture>();
    t->kind_ = TextureKind::RenderTarget;
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->depth_ = depth;
    t->mipmaps_ = false;
    t->filter = TextureFilter::Bilinear;
    t->wrap = TextureWrap::Clamp;
    return t;
}

void Texture::setImage(Image image) {
    if (kind_ != TextureKind::Texture2D) {
        LOG_WARN("render: setImage on a cube or render texture is ignored");
        return;
    }
    image_ = std::move(image);
    width_ = image_.width;
    height_ = image_.height;
    ++version_;
}

} // namespace eng
