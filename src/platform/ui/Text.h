#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace eng {

class Font;
class Texture;

enum class HorizontalWrap { Wrap = 0, Overflow = 1 };
enum class VerticalWrap { Truncate = 0, Overflow = 1 };

// A text label. Rich text understands <color=#rrggbb[aa]> (or a few colour
// names) ... </color>; <b>, <i> and <size> tags are dropped. Glyphs are
// rasterised at the pixel size the label covers on screen. A label whose
// first line is taller than its rectangle still shows that line.
class Text : public Graphic {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1;
    bool supportRichText = true;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;

    void SetText(std::string s) { text = std::move(s); }

    void populate(UiDrawList& list, const Rect& r, const Affine2& m, float groupAlpha) override;
    // Size the text needs in local units at `unitScale` pixels per unit
    // without wrapping (or wrapped to `width` units when width > 0).
    Vec2 preferredSize(float unitScale = 1, float width = 0);
    // Font size chosen by the last layout (best fit changes it).
    int usedFontSize() const { return usedSize_; }
    // Lines of the last layout.
    int lineCount() const { return lineCount_; }
    // The text without rich-text tags.
    std::string plainText() const;

    static void reflect(TypeBuilder<Text>& b);

  private:
    struct GlyphQuad {
        Rect q; // local units
        Vec2 uv0, uv1;
        const Texture* texture;
        int colorIndex; // -1: the label's colour
    };
    struct Key {
        std::string text, font;
        int fontSize = 0, minSize = 0, maxSize = 0;
        int alignment = 0, hwrap = 0, vwrap = 0;
        bool bestFit = false, rich = false;
        float w = 0, h = 0, x = 0, y = 0, scale = 0, spacing = 0;
        bool operator==(const Key&) const = default;
    };
    void rebuild(const Rect& r, float unitScale);
    Key key_;
    bool built_ = false;
    std::vector<GlyphQuad> quads_;
    std::vector<Color> tagColors_;
    std::vector<std::shared_ptr<Texture>> textures_;
    int usedSize_ = 0;
    int lineCount_ = 0;
};

} // namespace eng
