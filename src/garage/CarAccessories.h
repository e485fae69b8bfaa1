#pragma once
// The accessory holders on a car model: rim sets, spoilers and mirrors, each
// showing the item fitted to car `carID` when the scene starts.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace garage {

using ObjectList = std::vector<eng::Ref<eng::GameObject>>;

class T_Rings : public eng::Component {
  public:
    int carID = 0;
    ObjectList Ring_0, Ring_1, Ring_2, Ring_3, Ring_4, Ring_5, Ring_6, Ring_7, Ring_8, Ring_9, Ring_10;

    void start() override;
    // Sets 0..10; any other id does nothing.
    void SetRing(int id, bool state);
    // Clears sets 0..5 and shows `id`; sets 6..10 keep what the scene gave them.
    void ShowOnly(int id);
    ObjectList* ring(int id);
    static void reflect(eng::TypeBuilder<T_Rings>& b);
};

class T_Spoiler : public eng::Component {
  public:
    int carID = 0;
    ObjectList Spoilers;

    void start() override;
    void SetSpoiler(int id, bool state);
    static void reflect(eng::TypeBuilder<T_Spoiler>& b);
};

class T_Mirror : public eng::Component {
  public:
    int carID = 0;
    ObjectList Mirrors;

    void start() override;
    void SetMirror(int id, bool state);
    static void reflect(eng::TypeBuilder<T_Mirror>& b);
};

// Hides every entry, then sets the one at `id` (if any) to `state`.
void showOneOf(ObjectList& list, int id, bool state);

} // namespace garage
