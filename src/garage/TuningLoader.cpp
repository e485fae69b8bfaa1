/*
 * Dresses a car once at start, either with the kit stored for its number or with a random one that
 * is never written to the store.
 */
#include "garage/TuningLoader.h"

#include "platform/core/Random.h"

using namespace eng;

namespace garage {

void TuningLoader::reflect(TypeBuilder<TuningLoader>& b) {
    ENG_FIELD(b, TuningCar);
    ENG_FIELD(b, CarNumber);
    reflectSelection(b);
}

// The indices must be loaded before showParts, which reads them to decide what stays visible.
void TuningLoader::start() {
    loadFitted(TuningCar, CarNumber);
    showParts(TuningCar);
}

void RandomTuning::reflect(TypeBuilder<RandomTuning>& b) {
    ENG_FIELD(b, TuningCar);
    ENG_FIELD(b, CarNumber);
    reflectSelection(b);
}

void RandomTuning::start() {
    for (int c = 0; c < kTuningCategories; ++c) {
        int n = TuningCar.partCount(c);
        // An empty category keeps its index and shows nothing.
        if (n > 0)
            *selected(c) = Random::range(0, n);
    }
    showParts(TuningCar);
}

} // namespace garage
