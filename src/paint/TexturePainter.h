#pragma once
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "paint/LiveryWriter.h"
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
    // Each side's area on the livery atlas, (x0, y0, x1, y1) in container
    // units; a stamp stays inside the one it lands in. Empty: no limits.
    std::vector<eng::Vec4> sideAreas;
    // Says on screen when a save did not reach the disk; empty otherwise.
    eng::Ref<eng::GameObject> saveStatusText;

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
    // True once no livery bake or file write is in flight.
    bool writeFinished() const;

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(eng::TypeBuilder<TexturePainter>& b);

  private:
    bool hitTest(eng::Vec3& p) const;
    void DoAction();
    eng::GameObject* placeSprite(const char* templateName);
    void keepInsideSide(eng::GameObject* go) const;
    void nudge(float dx, float dy);
    void setCursorVisible(bool on);
    eng::SpriteRenderer* cursorSprite() const;
    eng::Material* carMaterialAt(int c) const;
    eng::Sequence handOver();
    struct Bake {
        int id = 0;
        std::shared_future<LiverySaveResult> done;
        int car = -1;
        // The stamps it replaces; ones placed while it runs stay on the canvas.
        std::vector<eng::Ref<eng::GameObject>> stamps;
    };
    struct Capture {
        LiverySnapshot snapshot;
        int car = -1;
        std::vector<eng::Ref<eng::GameObject>> stamps;
    };
    Capture capture() const;
    void startFlatten();
    int takeSnapshot();
    void applyFinishedBakes(bool wait);
    bool bakeRunning(int id) const;
    eng::Sequence flatten();
    eng::Sequence saveToFile(int car, LiverySaveResult result);
    void showSaveStatus(const std::string& text);
    eng::Sequence cursorBlink();
    eng::Sequence nudgeReset();

    // Saves asked for whose stamps are not yet copied off the frame.
    int flattensPending_ = 0;
    std::optional<Capture> requested_;
    // Bakes in flight, oldest first: the writer finishes them in this order.
    std::vector<Bake> bakes_;
    int nextBakeId_ = 1;
    // Each finished bake's outcome, until its sequence reads it.
    std::vector<std::pair<int, LiverySaveResult>> finished_;
};

} // namespace paint
