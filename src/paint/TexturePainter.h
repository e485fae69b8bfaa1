#pragma once
#include <future>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {
class Camera;
class SpriteRenderer;
} // namespace eng
namespace garage {
class CarSelector;
}

namespace paint {

class ChangeColor;

enum class Painter_BrushMode { PAINT = 0, DECAL = 1 };

// The livery painter: dabs and decal stamps are sprites in front of the
// canvas camera, whose render texture the body shows; saving bakes them into
// a PNG per car that the paint screen loads back as livery 99.
class TexturePainter : public eng::Component {
  public:
    eng::Ref<eng::GameObject> brushCursor;
    eng::Ref<eng::GameObject> brushContainer;
    eng::Ref<eng::Camera> sceneCamera;
    eng::Ref<eng::Camera> canvasCam;
    eng::TexturePtr cursorPaint, cursorDecal;
    eng::TexturePtr canvasTexture;
    eng::MaterialPtr baseMaterial;
    float rotation = 0;
    std::vector<eng::TexturePtr> decals;
    int decalsIndex = 0;
    float flippedX = 1, flippedY = 1;
    eng::Color DecalColor = eng::Color::white();
    float redDecalColor = 1, greenDecalColor = 1, blueDecalColor = 1;
    std::vector<eng::Ref<eng::GameObject>> DecalsList;
    bool mobile = false;
    bool moving = false;
    bool ISenabled = false;
    eng::Ref<eng::GameObject> sizeSlider, rotationSlider;
    eng::Ref<eng::GameObject> rotationText;
    eng::Ref<garage::CarSelector> carManager;
    eng::Ref<ChangeColor> carColorManager;
    int CarIndex = 0, LastCarIndex = 0;
    std::vector<eng::MaterialPtr> CarMaterial;
    eng::Vec3 HoodZone, LeftZone, RightZone, FrontZone, BackZone;
    int brushCounter = 0;
    int MAX_BRUSH_COUNT = 1000;
    Painter_BrushMode mode = Painter_BrushMode::PAINT;
    float brushSize = 1;
    eng::Color brushColor = eng::Color::white();
    bool saving = false;

    void SetBrushMode(Painter_BrushMode brushMode);
    void SetBrushSize(float newBrushSize);
    void SetBrushRotation(float angle);
    void SetBrushDecal(int dec);
    void RedDecalMaterial(float red);
    void GreenDecalMaterial(float green);
    void BlueDecalMaterial(float blue);
    void FlipX();
    void FlipY();
    void MoveBrushRight(float speed);
    void MoveBrushLeft(float speed);
    void MoveBrushUp(float speed);
    void MoveBrushDown(float speed);
    void BrushZone(std::string zone);
    void ApplyDecals();
    void Undo();
    void DeleteAll();
    void StartDecal();
    void SaveLivery();
    void LoadLivery();
    void ShowCursor();

    // Angles within 5 degrees of 90, 180 and 270 snap to them.
    static float snapRotation(float angle);
    // True once no livery file write is in flight.
    bool writeFinished() const;

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<TexturePainter>& b);

  private:
    bool hitTest(eng::Vec3& p) const;
    void DoAction();
    eng::GameObject* placeSprite(const char* templateName);
    void nudge(float dx, float dy);
    void setCursorVisible(bool on);
    eng::SpriteRenderer* cursorSprite() const;
    eng::Material* carMaterialAt(int c) const;
    eng::Sequence handOver();
    eng::Sequence flatten();
    eng::Sequence saveToFile(eng::Image image);
    eng::Sequence cursorBlink();
    eng::Sequence nudgeReset();

    std::future<bool> write_;
};

} // namespace paint
