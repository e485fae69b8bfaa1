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

// The "Garage" catalogue: every car model stands in the scene, only the
// current one shows; cars unlock for "Money" and the choice goes to "CarSelected".
class CarSelector : public eng::Component {
  public:
    struct Cars {
        std::string name;
        eng::Ref<eng::GameObject> carObj;
        int price = 0;
        bool Unlocked = false;
        float Torque = 0, HorsePower = 0, BrakeTorque = 0;
        static void reflect(eng::RecordBuilder<Cars>& b);
    };

    std::vector<Cars> car;
    eng::Ref<eng::GameObject> Locked, CarName, CarPrice;
    eng::Ref<eng::GameObject> Buy, Select, NotMoney;
    eng::Ref<eng::GameObject> CarTorqueUI, CarHpUI, CarBrakeUI;
    int CarSelected = 0;
    int TotalCar = 0;
    int Money = 5000;
    eng::Ref<eng::GameObject> MoneyText;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound, BuySound, NotMoneySound;
    eng::Ref<eng::Component> Blur;

    void start() override;
    void update() override;

    void Next();
    void Previous();
    void genBut();
    void BuyFunc();
    void SelectFunc();
    void BackFunc();
    void NotMoneyBack();
    void Load();

    // The record of the current car; null when the catalogue is empty.
    Cars* current();
    static void reflect(eng::TypeBuilder<CarSelector>& b);

  private:
    void showOnly(int index);
};

} // namespace garage
