/*
 * Lays out a text label into glyph quads and draws them, keeping the layout until something it
 * depends on changes. populate compares the label's fields, rectangle and scale with key_, calls
 * rebuild when they differ, then works out the colours and emits the stored quads. rebuild runs
 * the text through parseRich and breakLines and places each glyph in pixels, with y rising from
 * the rectangle's bottom edge, then divides by the scale to store local units. preferredSize and
 * plainText parse the text afresh and leave the stored layout alone.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Registry.h"
#include "platform/render/Texture.h"
#include "platform/ui/ControlFields.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiDrawList.h"

namespace eng {

void Text::reflect(TypeBuilder<Text>& b) {
    graphicFields(b);
    ENG_FIELD(b, text);
    ENG_FIELD(b, font);
    ENG_FIELD(b, fontSize);
    ENG_FIELD(b, alignment);
    ENG_FIELD(b, bestFit);
    ENG_FIELD(b, resizeTextMinSize);
    ENG_FIELD(b, resizeTextMaxSize);
    ENG_FIELD(b, lineSpacing);
    ENG_FIELD(b, supportRichText);
    ENG_FIELD(b, horizontalOverflow);
    ENG_FIELD(b, verticalOverflow);
    ENG_OP(b, SetText);
}

namespace {
// color indexes the list filled by parseRich; -1 means no colour tag is open and the label's own
// colour applies.
struct Char {
    uint32_t cp;
    int color;
};

// Accepts the exact lower-case names below, or # with six or eight hex digits. On failure out is
// left untouched, so the caller can treat the tag as plain text.
bool parseColor(const std::string& v, Color& out) {
    static const struct {
        const char* name;
        Color c;
    } named[] = {{"red", Color::red()},
                 {"green", Color::green()},
                 {"blue", Color::blue()},
                 {"white", Color::white()},
                 {"black", Color::black()},
                 {"yellow", Color(1, 1, 0, 1)},
                 {"orange", Color(1, 0.65f, 0, 1)},
                 {"grey", Color::gray()},
                 {"gray", Color::gray()}};
    for (auto& n : named)
        if (v == n.name) {
            out = n.c;
            return true;
        }
    if (v.size() != 7 && v.size() != 9)
        return false;
    if (v[0] != '#')
        return false;
    // strtol would quietly stop at a bad digit, so every digit is checked first. The cast matters
    // because isxdigit is undefined for negative char values, which UTF-8 bytes can be.
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i])))
            return false;
    // Reads two digits at i as a fraction of 255: in #ff8000, byte(3) reads 80, which is 128 /
    // 255, about 0.5.
    auto byte = [&](size_t i) { return float(std::strtol(v.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
    out = Color(byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f);
    return true;
}

// Splits rich text into characters with a colour index per character.
void parseRich(const std::string& s, bool rich, std::vector<Char>& out, std::vector<Color>& colors) {
    // Indexes of the open colour tags, innermost last. With red around "a" and "c" and blue nested
    // around "b", the three characters get 0, 1 and 0, because closing blue uncovers red again.
    std::vector<int> stack;
    size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    // Quotes around the value are optional; an opening quote takes the last
                    // character away with it.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
                        v = v.substr(1, v.size() - 2);
                    Color c;
                    if (parseColor(v, c)) {
                        // Every opening tag adds its own entry, even for a colour already listed,
                        // so an index stays valid whatever follows.
                        colors.push_back(c);
                        stack.push_back(int(colors.size()) - 1);
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color") {
                    // A closing tag with nothing open is dropped without effect.
                    if (!stack.empty())
                        stack.pop_back();
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                           tag.rfind("size=", 0) == 0 || tag == "/size") {
                } else {
                    handled = false;
                }
                // A tag that was not understood, or a '<' with no '>' after it, falls through: the
                // '<' becomes an ordinary character and the rest of the tag is read as text.
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        uint32_t cp = nextCodepoint(s, i);
        out.push_back({cp, stack.empty() ? -1 : stack.back()});
    }
}

// A half-open range of characters, without the newline or trailing spaces, and its width in
// pixels.
struct Line {
    size_t begin, end;
    float width;
};

bool isSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

// Breaks greedily at the last space that fits. With every advance 10 and maxWidth 50, "hello
// world" overflows at 'w' (60 + 10), so the first line ends at the space, index 5, with width 50,
// and the next starts at index 6.
std::vector<Line> breakLines(const std::vector<Char>& chars, Font& font, int px, float maxWidth) {
    std::vector<Line> lines;
    size_t start = 0;
    const size_t n = chars.size();
    auto adv = [&](size_t k) { return chars[k].cp == '\n' ? 0.0f : font.glyph(chars[k].cp, px).advance; };
    // start == n still makes a pass, so empty text gives one empty line and text ending in a
    // newline gets an empty last line. Callers rely on at least one line when they compute
    // lines.size() - 1.
    while (start <= n) {
        float w = 0;
        size_t i = start, lastSpace = SIZE_MAX;
        // next == n + 1 marks that no break was found; it also ends the outer loop.
        size_t next = n + 1, end = n;
        for (; i < n; ++i) {
            if (chars[i].cp == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            float a = adv(i);
            // Spaces never force a break, they may hang over the edge. i > start keeps at least
            // one character on each line, without which a very narrow width would loop forever.
            if (!isSpace(chars[i].cp) && w + a > maxWidth + 0.01f && i > start) {
                // A space at the very start of the line is no break point, as it would leave an
                // empty line; the word is split before character i instead.
                if (lastSpace != SIZE_MAX && lastSpace > start) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {
                    end = i;
                    next = i;
                }
                break;
            }
            if (isSpace(chars[i].cp))
                lastSpace = i;
            w += a;
        }
        if (i >= n && next == n + 1)
            end = n;
        // Trailing spaces take no room.
        size_t e = end;
        while (e > start && isSpace(chars[e - 1].cp))
            --e;
        float lw = 0;
        for (size_t k = start; k < e; ++k)
            lw += adv(k);
        lines.push_back({start, e, lw});
        if (next > n)
            break;
        start = next;
        if (start == n && chars[n - 1].cp != '\n')
            break;
    }
    return lines;
}
} // namespace

// Uses the same parser as the layout, so tags that parseRich does not understand stay in the
// result.
std::string Text::plainText() const {
    std::vector<Char> chars;
    std::vector<Color> colors;
    parseRich(text, supportRichText, chars, colors);
    std::string out;
    for (auto& c : chars) {
        appendUtf8(out, c.cp);
    }
    return out;
}

Vec2 Text::preferredSize(float unitScale, float width) {
    Font* f = Font::get(font);
    if (!f || unitScale <= 0)
        return {0, 0};
    std::vector<Char> chars;
    std::vector<Color> colors;
    parseRich(text, supportRichText, chars, colors);
    int px = std::clamp(int(std::lround(fontSize * unitScale)), Font::kMinPixelSize, Font::kMaxPixelSize);
    // 1e30 stands for no limit, so only newlines break lines.
    auto lines = breakLines(chars, *f, px, width > 0 ? width * unitScale : 1e30f);
    const FontMetrics& fm = f->metrics(px);
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, l.width);
    // The first line takes ascender minus descender, and each further line adds one spaced line
    // height. Empty text therefore still has the height of one line.
    float h = (lines.size() - 1) * fm.lineHeight * lineSpacing + (fm.ascender - fm.descender);
    return {w / unitScale, h / unitScale};
}

// The old layout is cleared before the early return, so a label that loses its text or font draws
// nothing.
void Text::rebuild(const Rect& r, float unitScale) {
    quads_.clear();
    tagColors_.clear();
    textures_.clear();
    lineCount_ = 0;
    Font* f = Font::get(font);
    if (!f || text.empty() || unitScale <= 0)
        return;
    std::vector<Char> chars;
    parseRich(text, supportRichText, chars, tagColors_);
    const float wPx = r.width * unitScale, hPx = r.height * unitScale;
    const bool wrap = horizontalOverflow == HorizontalWrap::Wrap;
    const float maxW = wrap ? wPx : 1e30f;

    auto blockHeight = [&](size_t lines, int px) {
        const FontMetrics& fm = f->metrics(px);
        return float(lines - 1) * fm.lineHeight * lineSpacing + (fm.ascender - fm.descender);
    };
    auto toPx = [&](int size) {
        return std::clamp(int(std::lround(size * unitScale)), Font::kMinPixelSize, Font::kMaxPixelSize);
    };
    int size = fontSize;
    std::vector<Line> lines;
    if (bestFit) {
        // Largest size in [min, max] whose lines fit the rectangle.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
        // If no size fits, the smallest one is used.
        int best = lo;
        // Binary search, which relies on a larger size never fitting where a smaller one does not.
        // For 10 to 40 it tries 25; if that fits it tries 33, and if 33 does not, 29.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            int px = toPx(mid);
            auto ls = breakLines(chars, *f, px, maxW);
            float mw = 0;
            for (auto& l : ls)
                mw = std::max(mw, l.width);
            // The width is tested even when wrapping, since a single character can be wider than
            // the rectangle. Half a pixel of slack absorbs rounding.
            bool fits = blockHeight(ls.size(), px) <= hPx + 0.5f && mw <= wPx + 0.5f;
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    usedSize_ = size;
    const int px = toPx(size);
    lines = breakLines(chars, *f, px, maxW);
    const FontMetrics& fm = f->metrics(px);
    const float lineH = fm.lineHeight * lineSpacing;
    const float blockH = blockHeight(lines.size(), px);
    // The anchors count row by row from the upper left, three to a row, so 5 is row 1, column 2:
    // middle right.
    const int a = int(alignment);
    const int row = a / 3, col = a % 3;
    // top is the block's upper edge above the rectangle's bottom. For a height of 100 and a block
    // of 40 it is 100, 70 or 40 for the upper, middle and lower rows.
    float top = row == 0 ? hPx : row == 1 ? (hPx + blockH) * 0.5f : blockH;
    const float inv = 1.0f / unitScale;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float baseline = top - fm.ascender - float(li) * lineH;
        // Stops at the first line that reaches more than half a pixel below the rectangle; the
        // first line is exempt.
        if (verticalOverflow == VerticalWrap::Truncate && li > 0 && baseline + fm.descender < -0.5f)
            break;
        // Counted after the truncation test, so lineCount() covers only lines that were laid out.
        ++lineCount_;
        float pen = col == 0 ? 0.0f : col == 1 ? (wPx - line.width) * 0.5f : wPx - line.width;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Glyph& g = f->glyph(chars[k].cp, px);
            // A glyph without a picture adds no quad but still moves the pen.
            if (g.region.valid()) {
                const float x0 = pen + float(g.bearingX), y1 = baseline + float(g.bearingY);
                GlyphQuad q;
                q.q = Rect(r.x + x0 * inv, r.y + (y1 - float(g.height)) * inv, float(g.width) * inv,
                           float(g.height) * inv);
                q.uv0 = g.region.uv0;
                q.uv1 = g.region.uv1;
                q.texture = g.region.texture.get();
                q.colorIndex = chars[k].color;
                // Quads hold raw texture pointers; this list owns a reference to each page once
                // and keeps those pointers valid.
                if (std::find(textures_.begin(), textures_.end(), g.region.texture) == textures_.end())
                    textures_.push_back(g.region.texture);
                quads_.push_back(q);
            }
            pen += g.advance;
        }
    }
}

void Text::populate(UiDrawList& list, const Rect& r, const Affine2& m, float groupAlpha) {
    Color base = drawColor(groupAlpha);
    if (base.a <= 0.0f && tagColors_.empty())
        return;
    // Pixels per local unit, from the area scale: doubling both axes gives a determinant of 4 and
    // a scale of 2. fabs lets mirrored labels through.
    const float unitScale = std::sqrt(std::fabs(m.determinant()));
    // Compared in place: copying the strings every frame costs more than the check.
    const Key& o = key_;
    // Any field that rebuild starts to read must be added here and to Key, or a change to it will
    // not show. Colour is left out on purpose of the layout: it is applied below on each call.
    const bool same = built_ && o.text == text && o.font == font && o.fontSize == fontSize &&
                      o.minSize == resizeTextMinSize && o.maxSize == resizeTextMaxSize &&
                      o.alignment == int(alignment) && o.hwrap == int(horizontalOverflow) &&
                      o.vwrap == int(verticalOverflow) && o.bestFit == bestFit && o.rich == supportRichText &&
                      o.w == r.width && o.h == r.height && o.x == r.x && o.y == r.y && o.scale == unitScale &&
                      o.spacing == lineSpacing;
    if (!same) {
        key_ = Key{text,
                   font,
                   fontSize,
                   resizeTextMinSize,
                   resizeTextMaxSize,
                   int(alignment),
                   int(horizontalOverflow),
                   int(verticalOverflow),
                   bestFit,
                   supportRichText,
                   r.width,
                   r.height,
                   r.x,
                   r.y,
                   unitScale,
                   lineSpacing};
        built_ = true;
        rebuild(r, unitScale);
    }
    if (quads_.empty())
        return;
    for (auto& t : textures_)
        list.keepAlive(t);
    const uint32_t baseRgba = packColor(base);
    std::vector<uint32_t> tagged(tagColors_.size());
    for (size_t i = 0; i < tagColors_.size(); ++i) {
        const Color& c = tagColors_[i];
        // A tag replaces the label's colour but keeps the tint, and its alpha is multiplied by the
        // label's: 0.5 in a tag on a label at 0.5 gives 0.25.
        tagged[i] = packColor({c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * base.a});
    }
    const bool snap = m.axisAligned();
    for (const GlyphQuad& q : quads_) {
        list.setTexture(q.texture);
        emitQuad(list, m, q.q, q.uv0, q.uv1, q.colorIndex < 0 ? baseRgba : tagged[size_t(q.colorIndex)],
                 snap);
    }
}

} // namespace eng
