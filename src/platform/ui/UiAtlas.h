#pragma once
// The UI's shared texture atlas: glyphs, small sprites and a white block for
// plain colour quads all live on the same pages, so a screen of text and
// images draws in a handful of calls.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image/Image.h"
#include "platform/math/Math.h"

namespace eng {

class Texture;

// A rectangle of a texture; uv0 is the top-left corner, uv1 the bottom-right
// (v grows down the image's rows).
struct AtlasRegion {
    std::shared_ptr<Texture> texture;
    Vec2 uv0, uv1;
    int width = 0, height = 0; // pixels
    bool valid() const { return texture != nullptr; }
};

class UiAtlas {
  public:
    static constexpr int kPageSize = 1024;
    // Larger pictures get their own texture instead of an atlas slot.
    static constexpr int kMaxAtlasSide = 256;

    static UiAtlas& instance();

    // Copies `img` (or a part of it) into a page; marks the page for upload.
    AtlasRegion add(const Image& img, int x = 0, int y = 0, int w = -1, int h = -1);
    // Coverage bytes (one per pixel) as white with that alpha (glyphs).
    AtlasRegion addAlpha(const uint8_t* coverage, int w, int h, int pitch);
    // The white block of the first page (plain colour quads).
    const AtlasRegion& white();
    int pageCount() const { return int(pages_.size()); }
    // Drops every page (tests; fonts and sprites must be cleared with it).
    void reset();

  private:
    struct Page {
        std::shared_ptr<Texture> texture;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    Page& newPage();
    bool place(Page& p, int w, int h, int& outX, int& outY);
    // A spot on the last page, or on a fresh one; null when it fits nowhere.
    Page* reserve(int w, int h, int& outX, int& outY);
    AtlasRegion regionOf(Page& p, int x, int y, int w, int h);
    std::vector<Page> pages_;
    AtlasRegion white_;
};

// A picture the UI draws: a region plus its 9-slice borders in pixels
// (left, bottom, right, top).
struct Sprite {
    AtlasRegion region;
    Vec4 border;
    std::string path;
};
using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
  public:
    // An asset path ("textures/ui/button.png") or a "file://" address; null
    // with one log line when the file is missing or undecodable.
    static SpritePtr load(const std::string& path);
    // A part of a picture, in pixels from its top-left corner.
    static SpritePtr loadPart(const std::string& path, const Rect& part);
    // A whole texture made at run time (not copied into the atlas).
    static SpritePtr fromTexture(std::shared_ptr<Texture> tex);
    static void clearCache();
};

} // namespace eng
