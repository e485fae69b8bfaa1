#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiAtlas.h"

namespace eng {

class Texture;

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A picture (or a plain colour when it has no sprite), registered as "Image".
// A fill amount below 1 cuts it by the fill method even when the type is not
// Filled, so a progress bar needs only its fill amount set.
class UiImage : public Graphic {
  public:
    std::string sprite; // asset path or "file://" address
    Vec4 spriteRect;    // x, y, width, height in pixels from the top-left; zero size: the whole picture
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool fillCenter = true;
    Vec4 border; // 9-slice borders in pixels (left, bottom, right, top); zero: the sprite's own

    // Code paths: a sprite made elsewhere, or a texture made at run time.
    void setSprite(SpritePtr s);
    void setTexture(std::shared_ptr<Texture> tex);
    void SetSprite(std::string path) { sprite = std::move(path); }
    void SetFillAmount(float f) { fillAmount = f; }
    SpritePtr currentSprite();

    void populate(UiDrawList& list, const Rect& r, const Affine2& m, float groupAlpha) override;

    static void reflect(TypeBuilder<UiImage>& b);

  private:
    void emitFilled(UiDrawList& list, const Rect& r, const Affine2& m, Vec2 uv0, Vec2 uv1, uint32_t rgba);
    void emitSliced(UiDrawList& list, const Rect& r, const Affine2& m, const Sprite& s, uint32_t rgba);
    SpritePtr sprite_;
    std::string loadedPath_;
    Vec4 loadedRect_;
    bool codeSprite_ = false;
};

} // namespace eng
