#pragma once
// Floating part labels: the anchors, the label layer and one label.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace eng {
class CanvasGroup;
class Text;
} // namespace eng

namespace showroom {

class BillBoardItem;

// Announces the scene points that carry labels.
class BillBoardEngine : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Transform>> billBoardTfs;

    void start() override;
    static void reflect(eng::TypeBuilder<BillBoardEngine>& b);
};

// Makes one label per anchor and keeps the shown labels over their anchors.
class BillBoard : public eng::Component {
  public:
    eng::Ref<eng::GameObject> itemObject;
    eng::Ref<eng::Transform> cacheTransform;
    std::vector<eng::Ref<eng::Transform>> targetTfs;
    std::vector<eng::Ref<BillBoardItem>> billBoardItems;
    int count = 0;
    bool showBillBoard = false;
    // What players read for a part: "Wheel_FL=Front left wheel"; a part not
    // listed keeps its anchor's name.
    std::vector<std::string> partNames;
    // Labels keep clear of these (buttons, the title) and of each other.
    std::vector<eng::Ref<eng::GameObject>> keepOut;
    float labelGap = 8; // canvas units between labels

    void awake() override;
    void onDestroy() override;
    void update() override;
    void SetBillBoardTarget(const std::vector<eng::Transform*>& targetTfs);
    void ShowBillBoard(bool show);
    void SetPosition();
    static void reflect(eng::TypeBuilder<BillBoard>& b);

  private:
    std::string readableName(const std::string& anchorName) const;
    void spread();
};

// One label: a caption in a fading group whose inner part drops into place.
class BillBoardItem : public eng::Component {
  public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Text> uiText;
    eng::Ref<eng::Transform> rearrangeTransform;
    eng::Ref<eng::Transform> cacheTransform;
    float locaPositonY = 60;
    int count = 0;
    float delayRange = 0.5f;
    float duration = 0.5f;
    // The marker that stays on the part, the line from it to the plate, and the
    // plate (holding the inner part) that moves aside when labels crowd. A
    // label without a plate moves as a whole.
    eng::Ref<eng::Transform> dot;
    eng::Ref<eng::Transform> stem;
    eng::Ref<eng::Transform> plate;
    // Where the plate rests over the dot before anything pushes it, canvas units.
    eng::Vec2 plateRest{0, 30};
    // How far the plate is pushed from its rest.
    eng::Vec2 plateOffset;

    void start() override;
    void TweenAnim(bool forward);
    void SetPosition(float x, float y, float z);
    // Pushes the plate `offset` from its rest and draws the stem from the dot to it.
    void placePlate(eng::Vec2 offset);
    // Where the dot's centre is on screen, in pixels (the label's own place without a dot).
    eng::Vec2 dotScreenPoint() const;
    static void reflect(eng::TypeBuilder<BillBoardItem>& b);

  private:
    void setInnerY(float y);
};

// "Billboard_Engine" -> "Engine"; every occurrence goes.
std::string billboardCaption(const std::string& anchorName);

} // namespace showroom
