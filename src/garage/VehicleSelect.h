#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace profile {
class T_Money;
}

namespace garage {

// The "VehicleGarage" catalogue: one copy of the current car's template on
// the display point, browsing without wrap, purchases from the wallet and the
// choice under "CarID". Templates are names under assets/templates.
class VehicleSelect : public eng::Component {
  public:
    std::vector<std::string> vehicles;
    eng::Ref<eng::Transform> point;
    std::vector<int> Values;
    eng::Ref<eng::GameObject> Lock, Shop, Buy;
    int ID = 0;
    eng::Ref<eng::GameObject> vehiclePriceText;
    eng::Ref<eng::GameObject> Loading;
    std::string levelName = "Day_Scene";
    eng::Ref<profile::T_Money> tMoney;
    eng::Ref<eng::GameObject> mainMenu, customizeMenu, selectButtons;

    void start() override;

    void NextCar();
    void PrevCar();
    void SelectCar();
    void BuyCar();
    void buyFromShop();
    void OpenCustomizeMenu();
    void GoToCustomize(eng::GameObject* target);
    static void reflect(eng::TypeBuilder<VehicleSelect>& b);

  private:
    bool owned() const;
    void spawnCurrent();
    void showLockState();
    void browseTo(int id);
};

} // namespace garage
