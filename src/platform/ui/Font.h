#pragma once
// A TrueType font rasterised by FreeType into the UI atlas, one glyph set per
// pixel size (text is drawn at the size it covers on screen, so it stays crisp).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/UiAtlas.h"

namespace eng {

struct Glyph {
    AtlasRegion region; // empty for blank glyphs (space)
    int width = 0, height = 0;
    int bearingX = 0, bearingY = 0; // pen to the bitmap's left and top edges
    float advance = 0;
};

struct FontMetrics {
    float ascender = 0, descender = 0, lineHeight = 0; // pixels; descender is negative
};

class Font {
  public:
    ~Font();
    // "DejaVuSans", "DejaVuSans-Bold", or an asset path "fonts/X.ttf"; null
    // (logged once) when the file is missing or not a font.
    static Font* get(const std::string& name);
    static Font* defaultFont() { return get("DejaVuSans"); }
    // Drops every loaded font (with UiAtlas::reset).
    static void clearAll();

    const std::string& name() const { return name_; }
    const Glyph& glyph(uint32_t codepoint, int pixelSize);
    // The same box and advance as glyph(), without rasterising it into the
    // atlas: for measuring text that may never be drawn.
    const Glyph& glyphShape(uint32_t codepoint, int pixelSize);
    const FontMetrics& metrics(int pixelSize);

    static constexpr int kMinPixelSize = 1, kMaxPixelSize = 256;

  private:
    Font() = default;
    bool setSize(int px);
    Glyph load(uint32_t codepoint, int px, bool rasterise);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::string data_; // FreeType reads from this buffer
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, Glyph> shapes_;
    std::unordered_map<int, FontMetrics> metrics_;
    int currentSize_ = 0;
};

// Decodes one UTF-8 code point at `i` and advances it; bad bytes give U+FFFD.
uint32_t nextCodepoint(const std::string& s, size_t& i);

} // namespace eng
