#pragma once
// The item buttons of the shop, one component per kind: price labels, lock
// markers, preview on the car, fitting an owned item, the purchase window.
#include "garage/T_Shop.h"

namespace garage {

class T_Rings;
class T_Spoiler;
class T_Mirror;

class T_RingSelection : public eng::Component {
  public:
    eng::Ref<T_Rings> rings;
    eng::Ref<T_Shop> tShop;

    void start() override;
    void SelectRing(int id);
    void UpdateLocks();
    static void reflect(eng::TypeBuilder<T_RingSelection>& b);
};

class T_SpoilerSelection : public eng::Component {
  public:
    eng::Ref<T_Spoiler> spoilers;
    eng::Ref<T_Shop> tShop;

    void start() override;
    void SelectSpoiler(int id);
    void UpdateLocks();
    static void reflect(eng::TypeBuilder<T_SpoilerSelection>& b);
};

class T_MirrorSelection : public eng::Component {
  public:
    eng::Ref<T_Mirror> mirrors;
    eng::Ref<T_Shop> tShop;

    void start() override;
    void SelectMirror(int id);
    void UpdateLocks();
    static void reflect(eng::TypeBuilder<T_MirrorSelection>& b);
};

// The control-scheme buttons of a menu: 0 steering wheel, 1 arrow buttons,
// 2 tilt (the phone's angle when chosen becomes straight ahead).
class ControllSelection : public eng::Component {
  public:
    // Shown on the chosen scheme's button, by scheme index.
    std::vector<eng::Ref<eng::GameObject>> choiceMarks;
    eng::Ref<eng::GameObject> choiceText;
    // Shown while tilt is chosen on a device without an accelerometer.
    eng::Ref<eng::GameObject> noSensorHint;

    static constexpr int kSchemes = 3;
    void start() override;
    void SelectControl(int id);
    void SetFalse(eng::GameObject* target);
    static void reflect(eng::TypeBuilder<ControllSelection>& b);

  private:
    void show(int id);
};

} // namespace garage
