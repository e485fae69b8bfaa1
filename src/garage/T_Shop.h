#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "profile/ProfileKeys.h"

namespace eng {
class AudioSource;
}
namespace profile {
class T_Money;
}

namespace garage {

enum class ItemType { Ring = 0, Mirror = 1, Spoiler = 2 };

// The accessory shop's prices, locks and purchase window, and the purchase
// itself, paid from the wallet.
class T_Shop : public eng::Component {
  public:
    eng::Ref<eng::GameObject> shopWindow;
    int carID = 0;
    int itemID = 0;
    ItemType itemType = ItemType::Ring;
    eng::Ref<eng::AudioSource> boxSound;
    std::vector<int> ringPrice;
    std::vector<eng::Ref<eng::GameObject>> ringLocks, ringPriceTexts;
    std::vector<int> mirrorPrice;
    std::vector<eng::Ref<eng::GameObject>> mirrorLocks, mirrorPriceTexts;
    std::vector<int> spoilerPrice;
    std::vector<eng::Ref<eng::GameObject>> spoilerLocks, spoilerPriceTexts;
    eng::Ref<profile::T_Money> tMoney;

    void awake() override;
    void BuyItem();
    void ShowWindow(bool state);
    static void reflect(eng::TypeBuilder<T_Shop>& b);

    // "Ring", "Mirror", "Spoiler".
    static const char* kindWord(ItemType type);
};

// The profile's name for the kind of item.
profile::ShopItem shopItem(ItemType type);

} // namespace garage
