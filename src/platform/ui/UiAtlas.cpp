/*
 * Packs small pictures and glyph coverage into shared texture pages, and loads sprites on top of
 * that. add and addAlpha ask reserve for a spot, write the pixels, upload the page and return a
 * region with its texture coordinates. Sprites::loadPart looks in the sprite cache first, then
 * gets the decoded picture from loadImage and passes the wanted part to add. The atlas and the
 * caches are process-wide and are emptied separately, by reset and clearCache.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {
// Pixels kept free on each side of a picture inside a page.
constexpr int kPad = 1;
}

UiAtlas& UiAtlas::instance() {
    static UiAtlas atlas;
    return atlas;
}

// Regions already handed out share ownership of their texture, so they outlive the pages list.
// white_ is dropped too, so the next white() fills a new cell.
void UiAtlas::reset() {
    pages_.clear();
    white_ = {};
}

UiAtlas::Page& UiAtlas::newPage() {
    Page p;
    p.texture = Texture::fromImage(Image(kPageSize, kPageSize, Color::clear()), false);
    p.texture->name = "ui-atlas-" + std::to_string(pages_.size());
    p.texture->wrap = TextureWrap::Clamp;
    pages_.push_back(std::move(p));
    return pages_.back();
}

// Only the newest page is tried; gaps on older pages are not filled. If even a fresh page has no
// room, the result is null.
UiAtlas::Page* UiAtlas::reserve(int w, int h, int& outX, int& outY) {
    if (pages_.empty())
        newPage();
    Page* page = &pages_.back();
    if (place(*page, w, h, outX, outY))
        return page;
    page = &newPage();
    return place(*page, w, h, outX, outY) ? page : nullptr;
}

// Packs in shelves, left to right, each as tall as its tallest picture. On an empty page a 10 by
// 12 picture takes 12 by 14 with its padding and lands at (1, 1); the next one on that shelf
// starts at x = 13.
bool UiAtlas::place(Page& p, int w, int h, int& outX, int& outY) {
    const int pw = w + 2 * kPad, ph = h + 2 * kPad;
    if (p.shelfX + pw > kPageSize) {
        p.shelfY += p.shelfH;
        p.shelfX = 0;
        p.shelfH = 0;
    }
    if (p.shelfY + ph > kPageSize || pw > kPageSize)
        return false;
    outX = p.shelfX + kPad;
    outY = p.shelfY + kPad;
    p.shelfX += pw;
    p.shelfH = std::max(p.shelfH, ph);
    return true;
}

AtlasRegion UiAtlas::regionOf(Page& p, int x, int y, int w, int h) {
    AtlasRegion r;
    r.texture = p.texture;
    const float s = 1.0f / kPageSize;
    r.uv0 = {x * s, y * s};
    r.uv1 = {(x + w) * s, (y + h) * s};
    r.width = w;
    r.height = h;
    return r;
}

const AtlasRegion& UiAtlas::white() {
    if (!white_.valid()) {
        if (pages_.empty())
            newPage();
        Page& p = pages_.front();
        int x = 0, y = 0;
        if (!place(p, 4, 4, x, y))
            return white_;
        Image& img = p.texture->editImage();
        // Fills the 4 by 4 cell and its padding, 6 by 6 pixels in all.
        for (int j = y - 1; j < y + 5; ++j)
            for (int i = x - 1; i < x + 5; ++i)
                img.setPixel(i, j, Color::white());
        p.texture->apply();
        // The centre texel only, so bilinear filtering never reaches the edge.
        white_ = regionOf(p, x + 1, y + 1, 2, 2);
    }
    return white_;
}

AtlasRegion UiAtlas::add(const Image& img, int x, int y, int w, int h) {
    // A negative size means up to the image's edge. For an image 64 wide and x = 40, both w = -1
    // and w = 50 end up as 24.
    if (w < 0)
        w = img.width - x;
    if (h < 0)
        h = img.height - y;
    x = std::clamp(x, 0, img.width);
    y = std::clamp(y, 0, img.height);
    w = std::clamp(w, 0, img.width - x);
    h = std::clamp(h, 0, img.height - y);
    if (w <= 0 || h <= 0)
        return {};
    // Large pictures get a texture of their own, with coordinates over the full 0 to 1, instead of
    // using up a page.
    if (w > kMaxAtlasSide || h > kMaxAtlasSide) {
        Image part(w, h);
        for (int j = 0; j < h; ++j)
            std::memcpy(part.row(j), img.row(y + j) + size_t(x) * 4, size_t(w) * 4);
        AtlasRegion r;
        r.texture = Texture::fromImage(std::move(part), false);
        r.texture->wrap = TextureWrap::Clamp;
        r.uv0 = {0, 0};
        r.uv1 = {1, 1};
        r.width = w;
        r.height = h;
        return r;
    }
    int px = 0, py = 0;
    Page* page = reserve(w, h, px, py);
    if (!page)
        return {};
    Image& dst = page->texture->editImage();
    // Edge pixels are repeated into the padding so filtering does not bleed.
    for (int j = -kPad; j < h + kPad; ++j) {
        // Clamped to the part rather than the whole image, so the padding never picks up
        // neighbouring pictures from a sprite sheet.
        int sy = y + std::clamp(j, 0, h - 1);
        for (int i = -kPad; i < w + kPad; ++i) {
            int sx = x + std::clamp(i, 0, w - 1);
            std::memcpy(dst.row(py + j) + size_t(px + i) * 4, img.row(sy) + size_t(sx) * 4, 4);
        }
    }
    page->texture->apply();
    return regionOf(*page, px, py, w, h);
}

AtlasRegion UiAtlas::addAlpha(const uint8_t* coverage, int w, int h, int pitch) {
    if (w <= 0 || h <= 0)
        return {};
    int px = 0, py = 0;
    Page* page = reserve(w, h, px, py);
    if (!page)
        return {};
    Image& dst = page->texture->editImage();
    // The colour is white and the coverage goes into alpha, so the glyph can be tinted when drawn.
    // The padding is not written and stays clear. pitch is the byte distance between source rows
    // and may exceed w.
    for (int j = 0; j < h; ++j) {
        uint8_t* out = dst.row(py + j) + size_t(px) * 4;
        const uint8_t* in = coverage + size_t(j) * size_t(pitch);
        for (int i = 0; i < w; ++i) {
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = 255;
            out[i * 4 + 3] = in[i];
        }
    }
    page->texture->apply();
    return regionOf(*page, px, py, w, h);
}

namespace {
// images holds decoded pictures by path, so several parts of one picture decode it once; byKey
// holds the finished sprites by path and part. failed stops a bad path from being read and logged
// again.
struct SpriteCache {
    std::map<std::string, SpritePtr> byKey;
    std::map<std::string, bool> failed;
    std::map<std::string, std::shared_ptr<Image>> images;
};
SpriteCache& cache() {
    static SpriteCache c;
    return c;
}

// Small pictures the controls need before any art exists: an anti-aliased
// disc, a ring and a rounded box (9-slice borders of 16 pixels).
bool builtinImage(const std::string& name, Image& out) {
    const int n = 128;
    out = Image(n, n, Color::clear());
    // Centre of the picture, 63.5. The shapes turn distance from their edge into alpha over one
    // pixel: for the circle, d = 63 gives 1, 63.5 gives 0.5 and 64 gives 0.
    const float c = (n - 1) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
            float a = 0;
            if (name == "circle") {
                a = mathf::clamp01(c + 0.5f - d);
            } else if (name == "ring") {
                // The second factor cuts the hole, rising from 0 at d = 49 to 1 at d = 50.
                a = mathf::clamp01(c + 0.5f - d) * mathf::clamp01(d - (c - 14.0f) + 0.5f);
            } else if (name == "rounded") {
                const float r = 16.0f;
                // Distance past the inner square that holds the corner centres, zero inside it.
                // The middle of an edge gives 16 and alpha 0.5; the outermost corner gives about
                // 22.6 and alpha 0.
                const float qx = std::max(std::fabs(dx) - (c - r), 0.0f),
                            qy = std::max(std::fabs(dy) - (c - r), 0.0f);
                a = mathf::clamp01(r + 0.5f - std::sqrt(qx * qx + qy * qy));
            } else {
                return false;
            }
            out.setPixel(x, y, Color(1, 1, 1, a));
        }
    return true;
}

std::shared_ptr<Image> loadImage(const std::string& path) {
    auto& c = cache();
    if (auto it = c.images.find(path); it != c.images.end())
        return it->second;
    // A failure is remembered until clearCache, so a file that appears later is not noticed before
    // then.
    if (c.failed.count(path))
        return nullptr;
    auto img = std::make_shared<Image>();
    std::string error;
    bool ok = false;
    if (path.rfind("builtin:", 0) == 0) {
        ok = builtinImage(path.substr(8), *img);
        if (!ok)
            error = "no such built-in picture (circle, ring, rounded)";
    } else if (path.rfind("file://", 0) == 0) {
        ok = loadPngFile(path.substr(7), *img, PngLimits::untrusted(), &error);
    } else {
        std::string full = Files::assetPath(path);
        if (full.empty())
            error = "no such asset";
        else
            ok = loadPngFile(full, *img, PngLimits::assets(), &error);
    }
    if (!ok) {
        LOG_WARN("ui: cannot load sprite '%s': %s", path.c_str(), error.c_str());
        c.failed[path] = true;
        return nullptr;
    }
    c.images[path] = img;
    return img;
}
} // namespace

SpritePtr Sprites::load(const std::string& path) {
    // The negative size makes UiAtlas::add take the whole picture.
    return loadPart(path, Rect(0, 0, -1, -1));
}

SpritePtr Sprites::loadPart(const std::string& path, const Rect& part) {
    if (path.empty())
        return nullptr;
    // The key uses the same truncation to int as the call to add, so parts that differ only in
    // fractions share one sprite.
    std::string key = path + "#" + std::to_string(int(part.x)) + "," + std::to_string(int(part.y)) + "," +
                      std::to_string(int(part.width)) + "," + std::to_string(int(part.height));
    auto& c = cache();
    if (auto it = c.byKey.find(key); it != c.byKey.end())
        return it->second;
    auto img = loadImage(path);
    if (!img)
        return nullptr;
    auto s = std::make_shared<Sprite>();
    s->region = UiAtlas::instance().add(*img, int(part.x), int(part.y), int(part.width), int(part.height));
    s->path = path;
    if (!s->region.valid()) {
        LOG_WARN("ui: sprite '%s' has an empty part", path.c_str());
        return nullptr;
    }
    // Matches the corner radius drawn by builtinImage; change the two together.
    if (path == "builtin:rounded")
        s->border = {16, 16, 16, 16};
    c.byKey[key] = s;
    return s;
}

// Wraps the whole texture without the atlas or the cache, so each call makes a new sprite.
SpritePtr Sprites::fromTexture(std::shared_ptr<Texture> tex) {
    if (!tex)
        return nullptr;
    auto s = std::make_shared<Sprite>();
    s->region.texture = std::move(tex);
    // Render textures come out of GL bottom row first.
    const bool flip = s->region.texture->kind() == TextureKind::RenderTarget;
    s->region.uv0 = {0, flip ? 1.0f : 0.0f};
    s->region.uv1 = {1, flip ? 0.0f : 1.0f};
    s->region.width = s->region.texture->width();
    s->region.height = s->region.texture->height();
    return s;
}

// Sprites still held elsewhere stay valid. Atlas space is not given back here, so loading the same
// path again places a second copy unless the atlas is reset as well.
void Sprites::clearCache() {
    auto& c = cache();
    c.byKey.clear();
    c.failed.clear();
    c.images.clear();
}

} // namespace eng
