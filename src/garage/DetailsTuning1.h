/*
 * Declares a per-car tuning component: six float values, a setter for each, and a list of car
 * records that pair live transforms with fixed stock vectors. The private apply functions sit
 * behind the public setters, so outside callers pass in numbers and do not touch the transforms
 * through this interface.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"

namespace eng {
// A forward declaration is enough, since the header names the class only inside a Ref.
class AudioSource;
}

namespace garage {

class CarSelector;

// The suspension screen of the "Garage": camber, track offset and height,
// live on the garage model and stored per car when the screen is left.
class DetailsTuning1 : public eng::Component {
  public:
    struct Cars {
        std::string name;
        eng::Ref<eng::Transform> WheelFL, WheelFR, WheelRL, WheelRR;
        eng::Ref<eng::Transform> Body;
        eng::Ref<eng::Transform> Tuning;
        // Held by value, unlike the references above, so moving a wheel, the body or the tuning
        // transform leaves these numbers unchanged.
        eng::Vec3 StockWheelFL, StockWheelFR, StockWheelRL, StockWheelRR;
        eng::Vec3 StockBody, StockTuning;
        static void reflect(eng::RecordBuilder<Cars>& b);
    };

    std::vector<Cars> car;
    eng::Ref<CarSelector> CarSelectorScript;
    int CarSelected = 0;
    int PreviousCarSelected = 0;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound;
    float FrontCamber = 0, BackCamber = 0;
    float FrontOffset = 0, BackOffset = 0;
    float FrontHeight = 0, BackHeight = 0;

    void start() override;
    void update() override;

    void SetFrontCamber(float Fcam);
    void SetBackCamber(float Bcam);
    void SetFrontOffSet(float Fset);
    void SetBackOffSet(float Bset);
    void SetFrontHeight(float Fhei);
    void SetBackHeight(float Bhei);
    void Back();
    void Load();
    static void reflect(eng::TypeBuilder<DetailsTuning1>& b);

  private:
    Cars* currentCar();
    void applyFrontCamber();
    void applyBackCamber();
    void applyFrontOffset();
    void applyBackOffset();
    void applyFrontHeight();
};

} // namespace garage
