#include "paint/PlateLabel.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeshGlyphs.h"
#include "profile/UiFields.h"

using namespace eng;

namespace paint {

void PlateLabel::reflect(TypeBuilder<PlateLabel>& b) {
    ENG_FIELD(b, source);
    ENG_FIELD(b, width);
    ENG_FIELD(b, height);
}

std::string PlateLabel::clean(const std::string& text) {
    std::string out;
    size_t letters = 0;
    for (size_t i = 0; i < text.size() && letters < kMaxLetters;) {
        size_t from = i;
        uint32_t cp = nextCodepoint(text, i);
        // Controls (line breaks too: a plate has one line) and broken bytes.
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0xfffd || (cp >= 0x2028 && cp <= 0x202e))
            continue;
        if (cp == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.append(text, from, i - from);
        ++letters;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

float PlateLabel::fittingSize(TextMesh& tm, float width, float height, float largest) {
    if (tm.text.empty())
        return largest;
    const float was = tm.characterSize;
    tm.characterSize = 1.0f;
    Mesh glyphs;
    buildTextMeshGlyphs(tm, glyphs);
    tm.characterSize = was;
    float w = 0, h = 0;
    if (!glyphs.empty()) {
        Vec3 size = glyphs.bounds().extents() * 2.0f;
        w = size.x;
        h = size.y;
    } else {
        // No font to measure with (nothing is drawn then): judge by a typical letter.
        const float line = float(tm.fontSize > 0 ? tm.fontSize : 13) * 0.1f;
        size_t letters = 0;
        for (size_t i = 0; i < tm.text.size(); ++letters)
            nextCodepoint(tm.text, i);
        w = 0.6f * line * float(letters);
        h = line;
    }
    float s = largest;
    if (w > 0)
        s = std::min(s, width / w);
    if (h > 0)
        s = std::min(s, height / h);
    return s;
}

void PlateLabel::start() {
    text_ = getComponent<TextMesh>();
    if (text_)
        largest_ = text_->characterSize;
    refresh();
}

void PlateLabel::update() {
    refresh();
}

void PlateLabel::refresh() {
    if (!text_)
        return;
    std::string want = source ? profile::UiFields::text(source.get()) : text_->text;
    if (fitted_ && want == seen_)
        return;
    text_->text = clean(want);
    text_->characterSize = fittingSize(*text_, width, height, largest_);
    // What the label holds now, so the cleaned text is not cleaned again.
    seen_ = source ? want : text_->text;
    fitted_ = true;
}

} // namespace paint
