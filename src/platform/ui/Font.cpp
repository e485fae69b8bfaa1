/*
 * Loads font files once, then turns code points into cached glyph boxes and atlas bitmaps. get
 * finds or opens a Font by name; glyph, glyphShape and metrics clamp the size, look in the caches
 * and ask FreeType only on a miss. A face holds one current pixel size, so setSize has to run
 * before a glyph load or metrics read. Failed names are remembered as well, until clearAll empties
 * both tables.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>

#include "platform/core/StartupTimes.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            LOG_ERROR("ui: FreeType did not start; text will not draw");
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

struct FontTable {
    std::map<std::string, std::unique_ptr<Font>> fonts;
    std::map<std::string, bool> failed;
};
FontTable& table() {
    static FontTable t;
    return t;
}
} // namespace

struct Font::Impl {
    FT_Face face = nullptr;
};

// Runs before the members are destroyed, so the face is closed while data_, which it reads from,
// still exists.
Font::~Font() {
    if (impl_ && impl_->face)
        FT_Done_Face(impl_->face);
}

Font* Font::get(const std::string& nameIn) {
    std::string name = nameIn.empty() ? "DejaVuSans" : nameIn;
    auto& t = table();
    if (auto it = t.fonts.find(name); it != t.fonts.end())
        return it->second.get();
    if (t.failed.count(name))
        return nullptr;
    StartupTimes::Scope timed("fonts");
    // A bare name such as DejaVuSans-Bold becomes fonts/DejaVuSans-Bold.ttf; anything with a slash
    // is used as the path. The cache key stays the name as given, so the two spellings load two
    // fonts.
    std::string rel = name.find('/') == std::string::npos ? "fonts/" + name + ".ttf" : name;
    auto data = Files::readAsset(rel);
    FT_Library lib = library();
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    f->name_ = name;
    if (!data || !lib) {
        LOG_WARN("ui: font '%s' not found (%s); its text will not draw", name.c_str(), rel.c_str());
        t.failed[name] = true;
        return nullptr;
    }
    f->data_ = std::move(*data);
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(f->data_.data()), FT_Long(f->data_.size()),
                           0, &f->impl_->face) != 0) {
        LOG_WARN("ui: '%s' is not a readable font; its text will not draw", rel.c_str());
        f->impl_->face = nullptr;
        t.failed[name] = true;
        return nullptr;
    }
    Font* raw = f.get();
    t.fonts[name] = std::move(f);
    return raw;
}

// Pointers from get and glyph references taken from them dangle after this, so callers must fetch
// fonts again.
void Font::clearAll() {
    table().fonts.clear();
    table().failed.clear();
}

bool Font::setSize(int px) {
    if (px == currentSize_)
        return true;
    if (FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(px)) != 0)
        return false;
    currentSize_ = px;
    return true;
}

const FontMetrics& Font::metrics(int px) {
    px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
    if (auto it = metrics_.find(px); it != metrics_.end())
        return it->second;
    FontMetrics m;
    if (setSize(px)) {
        // FreeType gives these in 1/64 pixel: 832 means 13 pixels.
        const FT_Size_Metrics& sm = impl_->face->size->metrics;
        m.ascender = float(sm.ascender) / 64.0f;
        m.descender = float(sm.descender) / 64.0f;
        m.lineHeight = float(sm.height) / 64.0f;
    } else {
        m.ascender = px * 0.8f;
        m.descender = -px * 0.2f;
        m.lineHeight = float(px);
    }
    return metrics_[px] = m;
}

Glyph Font::load(uint32_t cp, int px, bool rasterise) {
    Glyph g;
    FT_Face face = impl_->face;
    if (!setSize(px))
        return g;
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Index 0 means the face lacks the character; a question mark stands in for it.
    if (index == 0 && cp != '?')
        index = FT_Get_Char_Index(face, '?');
    // Without FT_LOAD_RENDER FreeType still presets the bitmap's box, the one
    // rendering would give.
    const FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (rasterise ? FT_LOAD_RENDER : 0);
    if (FT_Load_Glyph(face, index, flags) != 0)
        return g;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.advance = float(slot->advance.x) / 64.0f;
    // Blank glyphs such as a space have no bitmap to store; they keep an empty region and still
    // advance the pen.
    if (rasterise && g.width > 0 && g.height > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        g.region = UiAtlas::instance().addAlpha(bm.buffer, g.width, g.height, bm.pitch);
    return g;
}

const Glyph& Font::glyph(uint32_t cp, int px) {
    px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
    uint64_t key = (uint64_t(px) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    return glyphs_[key] = load(cp, px, true);
}

// A glyph already rasterised serves as its shape, but not the other way round: a shape has no
// atlas region, so glyph does not look in shapes_.
const Glyph& Font::glyphShape(uint32_t cp, int px) {
    px = std::clamp(px, kMinPixelSize, kMaxPixelSize);
    uint64_t key = (uint64_t(px) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    if (auto it = shapes_.find(key); it != shapes_.end())
        return it->second;
    return shapes_[key] = load(cp, px, false);
}

uint32_t nextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string gives U+FFFD and skips one byte, so decoding
    // resumes at the next byte. The added 1 lets a single-byte character sit at the last position.
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + size_t(k));
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        // E2 82 AC starts with 2, becomes 130, then 8364, which is U+20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

} // namespace eng
