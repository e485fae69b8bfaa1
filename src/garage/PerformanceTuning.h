/*
 * Declares the upgrade screen with its data: cars own three lists of levels, and the position in a
 * list is the level number used for display, purchase and saving. The private helpers turn the
 * current car and category into a record, a level and a count, which lets the public button
 * handlers share one path for all three categories.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class AudioSource;
}

namespace garage {

class CarSelector;

// HP is a bonus on top of the car's base HorsePower, not a total.
struct Engine {
    int price = 0;
    float HP = 0;
    bool Bought = false;
    static void reflect(eng::RecordBuilder<Engine>& b);
};
// NM is added to the car's base Torque.
struct Turbo {
    int price = 0;
    float NM = 0;
    bool Bought = false;
    static void reflect(eng::RecordBuilder<Turbo>& b);
};
// BNM is added to the car's base BrakeTorque.
struct Brake {
    int price = 0;
    float BNM = 0;
    bool Bought = false;
    static void reflect(eng::RecordBuilder<Brake>& b);
};

// The upgrade screen of the "Garage": engine, turbo and brake levels per car,
// bought for "Money" and fitted; a fit stores the level and the new stat.
class PerformanceTuning : public eng::Component {
  public:
    struct Cars {
        std::string CarName;
        std::vector<Engine> CarEngine;
        std::vector<Turbo> CarTurbo;
        std::vector<Brake> CarBrake;
        // Base values without upgrades. Fitting reads them but does not change them, which keeps
        // bonuses from piling up.
        float Torque = 0, HorsePower = 0, BrakeTorque = 0;
        static void reflect(eng::RecordBuilder<Cars>& b);
    };

    std::vector<Cars> car;
    eng::Ref<eng::GameObject> LevelText, PerformancePrice;
    eng::Ref<eng::GameObject> Buy, Fit, NotMoney;
    eng::Ref<eng::GameObject> CarTorqueUI, CarHpUI, CarBrakeUI;
    int CategorySelected = 0;
    std::vector<std::string> CategoryImage;
    eng::Ref<eng::GameObject> CategoryImageUI, NextCategoryImageUI, PreviuosCategoryImageUI;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound, BuySound, NotMoneySound;
    std::vector<std::string> FitSound;
    // Index of the fit sound to play next.
    int FSTP = 0;
    eng::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0;
    int PreviousCarSelected = 0;
    int EngineLevelSelected = 0, TurboLevelSelected = 0, BrakeLevelSelected = 0;
    // Starting balance, used while the store has no "Money" entry.
    int Money = 5000;
    eng::Ref<eng::GameObject> MoneyText;
    eng::Ref<eng::Component> Blur;

    void start() override;
    void update() override;

    void NextCategory();
    void PreviousCategory();
    void NextLevel();
    void PreviousLevel();
    void BuyPerformance();
    void FitPerformance();
    void NotMoneyBack();
    void Load();
    static void reflect(eng::TypeBuilder<PerformanceTuning>& b);

  private:
    Cars* currentCar();
    // Null for a category other than 0, 1 or 2, so callers must test it before use.
    int* shownLevel(int category);
    int levelCount(int category);
    void showLevelText();
    void showCategoryIcons();
    void stepLevel(int delta);
};

} // namespace garage
