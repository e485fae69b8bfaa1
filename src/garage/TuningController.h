#pragma once
#include <string>
#include <vector>

#include "garage/TuningParts.h"

namespace eng {
class AudioSource;
}

namespace garage {

class CarSelector;

// The body-kit screen of the "Garage": browse categories and parts (a part
// shows on the car at once), buy a part for "Money", fit a bought one.
class TuningController : public TuningSelection {
  public:
    std::vector<TuningCars> TuningCar;
    eng::Ref<CarSelector> CarSelectorScript;
    int TuningCarSelected = 0;
    int PreviousTuningCarSelected = 0;
    int CategorySelected = 0;
    std::vector<std::string> CategoryImage;
    eng::Ref<eng::GameObject> CategoryImageUI;
    int Money = 5000;
    eng::Ref<eng::GameObject> MoneyText, Locked, PartPrice;
    eng::Ref<eng::GameObject> Buy, Fit, NotMoney;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound, BuySound, NotMoneySound;
    std::vector<std::string> FitSound;
    int FSTP = 0;
    eng::Ref<eng::Component> Blur;

    void start() override;
    void update() override;

    void NextTuningCategory();
    void PreviousTuningCategory();
    void NextTuningPart();
    void PreviousTuningPart();
    void BuyPart();
    void SelectTuningPart();
    void Back();
    void NotMoneyBack();
    void Load();
    void ShowParts();
    static void reflect(eng::TypeBuilder<TuningController>& b);

  private:
    TuningCars* currentCar();
    void stepPart(int delta);
};

} // namespace garage
