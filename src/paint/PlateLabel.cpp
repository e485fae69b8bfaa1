#include "paint/PlateLabel.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeshGlyphs.h"

using namespace eng;

namespace paint {

void PlateLabel::reflect(TypeBuilder<PlateLabel>& b) {
    ENG_FIELD(b, source);
    ENG_FIELD(b, width);
    ENG_FIELD(b, height);
    ENG_FIELD(b, plate);
    ENG_FIELD(b, darkText);
    ENG_FIELD(b, lightText);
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
    // Measured from the glyph shapes: a label that is never drawn (headless)
    // puts nothing in the atlas.
    Vec2 size;
    const bool measured = measureTextMeshGlyphs(tm, size);
    tm.characterSize = was;
    float w = size.x, h = size.y;
    if (!measured) {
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

float PlateLabel::brightness(const Texture& picture) {
    const Image& img = picture.image();
    if (img.empty())
        return 1.0f;
    // Along the middle, clear of the rim and a side band.
    const int y = img.height / 2, samples = 16;
    float sum = 0;
    for (int k = 0; k < samples; ++k) {
        int x = int(float(img.width) * (0.2f + 0.6f * float(k) / float(samples - 1)));
        Color c = img.pixel(std::clamp(x, 0, img.width - 1), y);
        sum += 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    }
    return sum / float(samples);
}

void PlateLabel::matchPlate() {
    GameObject* p = plate.get();
    if (!p)
        return;
    // The plate's renderer is asked for again only when the plate or the
    // world's lookups moved, its picture only when its material did.
    if (p != plateSeen_ || plateLookup_ != world().lookupVersion()) {
        plateSeen_ = p;
        plateLookup_ = world().lookupVersion();
        plateRenderer_ = Ref<RendererComponent>(p->getComponent<RendererComponent>());
    }
    RendererComponent* r = plateRenderer_.get();
    const Material* m = r && !r->sharedMaterials().empty() ? r->sharedMaterials().front().get() : nullptr;
    if (!m) {
        plateMaterial_.reset();
        return;
    }
    if (m == plateMaterial_.get() && m->version() == plateMaterialVersion_)
        return;
    plateMaterial_ = r->sharedMaterials().front();
    plateMaterialVersion_ = m->version();
    TexturePtr picture = m->mainTexture();
    if (!picture || picture.get() == platePicture_)
        return;
    platePicture_ = picture.get();
    text_->color = brightness(*picture) < 0.5f ? lightText : darkText;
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
    matchPlate();
    GameObject* src = source.get();
    if (src != sourceSeen_ || sourceLookup_ != world().lookupVersion()) {
        sourceSeen_ = src;
        sourceLookup_ = world().lookupVersion();
        sourceText_ = Ref<TextMesh>(src ? src->getComponent<TextMesh>() : nullptr);
    }
    const TextMesh* from = sourceText_.get();
    const std::string& want = from ? from->text : text_->text;
    if (fitted_ && want == seen_)
        return;
    text_->text = clean(want);
    text_->characterSize = fittingSize(*text_, width, height, largest_);
    // What the label holds now, so the cleaned text is not cleaned again.
    seen_ = from ? want : text_->text;
    fitted_ = true;
}

} // namespace paint
