#pragma once
#include "garage/TuningParts.h"

namespace garage {

// On a level car: shows the body-kit parts fitted to car `CarNumber`.
class TuningLoader : public TuningSelection {
  public:
    TuningCars TuningCar;
    int CarNumber = 0;

    void start() override;
    static void reflect(eng::TypeBuilder<TuningLoader>& b);
};

// On a parked car: a random body kit each time the scene starts.
class RandomTuning : public TuningSelection {
  public:
    TuningCars TuningCar;
    int CarNumber = 0;

    void start() override;
    static void reflect(eng::TypeBuilder<RandomTuning>& b);
};

} // namespace garage
