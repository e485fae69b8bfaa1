/*
 * Declares the repair panel component with its per-car records, scene references and sounds. The
 * selected index comes from CarSelector and is applied to this component's own list, so both lists
 * must hold the cars in the same order.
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

// The repair panel of the "Garage": shows a worn car with its damaged look
// and sells the repair for "Money".
class CarRepairSystem : public eng::Component {
  public:
    struct Cars {
        // Also the start of the store key for the car's life, so renaming a car detaches it from
        // its saved life.
        std::string CarName;
        float CarLife = 100;
        // One price per damage level, indexed by DamageLevel.
        std::vector<int> DamagePrice;
        eng::Ref<eng::GameObject> Damage;
        static void reflect(eng::RecordBuilder<Cars>& b);
    };

    std::vector<Cars> Car;
    eng::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0;
    // The last index loaded; update compares against it.
    int PreviousCarSelected = 0;
    int Money = 5000;
    int DamageLevel = 0;
    eng::Ref<eng::GameObject> CarDamaged, MainMenu;
    eng::Ref<eng::GameObject> PlayerMoney, RepairPrice;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound, RepairSound, NotMoneySound;

    void start() override;
    void update() override;
    void Repair();
    void Back();
    void Load();
    static void reflect(eng::TypeBuilder<CarRepairSystem>& b);

  private:
    Cars* currentCar();
    int price(const Cars& c) const;
};

} // namespace garage
