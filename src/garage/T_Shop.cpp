/*
 * Holds the shop's price lists and carries out the purchase of one item. The selection buttons
 * store the car, item and kind in carID, itemID and itemType and open the window; BuyItem() then
 * works from those fields alone. Payment goes through T_Money, which also supplies the sounds and
 * the offer window shown when payment is refused.
 */
#include "garage/T_Shop.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/T_Money.h"

using namespace eng;
namespace keys = profile::keys;

namespace garage {

void T_Shop::reflect(TypeBuilder<T_Shop>& b) {
    ENG_FIELD(b, shopWindow);
    ENG_FIELD(b, carID);
    ENG_FIELD(b, itemID);
    ENG_FIELD(b, itemType);
    ENG_FIELD(b, boxSound);
    ENG_FIELD(b, ringPrice).nonNegative();
    ENG_FIELD(b, ringLocks);
    ENG_FIELD(b, ringPriceTexts);
    ENG_FIELD(b, mirrorPrice).nonNegative();
    ENG_FIELD(b, mirrorLocks);
    ENG_FIELD(b, mirrorPriceTexts);
    ENG_FIELD(b, spoilerPrice).nonNegative();
    ENG_FIELD(b, spoilerLocks);
    ENG_FIELD(b, spoilerPriceTexts);
    ENG_FIELD(b, tMoney);
    ENG_OP(b, BuyItem);
    ENG_OP(b, ShowWindow);
}

// BuyItem() hands this word to Pay(). The return after the switch covers a value outside the enum.
const char* T_Shop::kindWord(ItemType type) {
    switch (type) {
    case ItemType::Ring:
        return "Ring";
    case ItemType::Mirror:
        return "Mirror";
    case ItemType::Spoiler:
        return "Spoiler";
    }
    return "Ring";
}

// The result is part of the profile keys for owned and fitted items, here and in the selection
// buttons. Changing the mapping would make saved purchases show up under another kind.
profile::ShopItem shopItem(ItemType type) {
    switch (type) {
    case ItemType::Mirror:
        return profile::ShopItem::Mirror;
    case ItemType::Spoiler:
        return profile::ShopItem::Spoiler;
    case ItemType::Ring:
        break;
    }
    return profile::ShopItem::Ring;
}

void T_Shop::awake() {
    // Searches the world only if no T_Money was assigned; BuyItem() does nothing while it is
    // unset.
    if (!tMoney)
        tMoney = world().findObjectOfType<profile::T_Money>(true);
}

void T_Shop::ShowWindow(bool state) {
    profile::setActive(shopWindow.get(), state);
}

void T_Shop::BuyItem() {
    const std::vector<int>& prices = itemType == ItemType::Ring     ? ringPrice
                                     : itemType == ItemType::Mirror ? mirrorPrice
                                                                    : spoilerPrice;
    auto& locks = itemType == ItemType::Ring     ? ringLocks
                  : itemType == ItemType::Mirror ? mirrorLocks
                                                 : spoilerLocks;
    // itemID is a plain field, so it is checked against the price list of the chosen kind before
    // indexing: with three prices only 0 to 2 pass.
    if (!tMoney || itemID < 0 || itemID >= int(prices.size()))
        return;
    int price = prices[size_t(itemID)];
    profile::ShopItem kind = shopItem(itemType);
    profile::WriteSet grants;
    // Owned and fitted travel together, so a bought item is put on at once, unlike a performance
    // upgrade, which is fitted separately.
    grants.set(keys::ShopItemOwned(carID, kind, itemID), profile::kYes)
        .set(keys::ShopItemFitted(carID, kind), itemID);
    // On refusal the lock marker stays and the offer window opens.
    if (!tMoney->Pay(price, grants, kindWord(itemType))) {
        tMoney->PlayAudio(1);
        profile::setActive(tMoney->showOfferWindow.get(), true);
        return;
    }
    // The marker list may be shorter than the price list, so it needs its own bound.
    if (itemID < int(locks.size()))
        profile::setActive(locks[size_t(itemID)].get(), false);
    tMoney->PlayAudio(0);
    if (boxSound)
        boxSound->play();
}

} // namespace garage
