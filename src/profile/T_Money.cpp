/*
 * Keeps the player's balance for a screen: a copy in memory, the stored value behind it and the
 * text that shows it. start loads the copy, and SetMoney and Pay change it, redraw the text and
 * store the result. GetMoney, the display and price checks use the copy, so a change made directly
 * in the profile stays unseen until start reads it again.
 */
#include "profile/T_Money.h"

#include <algorithm>
#include <limits>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/UiFields.h"

namespace profile {

void T_Money::reflect(eng::TypeBuilder<T_Money>& b) {
    ENG_FIELD(b, totalMoney).runtime();
    ENG_FIELD(b, totalMoneyKey);
    ENG_FIELD(b, totalMoneyText).required();
    ENG_FIELD(b, showOfferWindow);
    ENG_FIELD(b, audioSource).runtime();
    ENG_FIELD(b, buyClip);
    ENG_FIELD(b, errorClip);
    ENG_FIELD(b, developerKeys);
    ENG_OP(b, GetMoney);
    ENG_OP(b, SetMoney);
    ENG_OP(b, ChangeMoney);
    ENG_OP(b, UpdateDisplay);
    ENG_OP(b, PlayAudio);
}

bool T_Money::developerKeysOn() {
    return developerKeysDefault();
}

std::string T_Money::formatBalance(int amount) {
    std::string digits = std::to_string(amount);
    // Small and negative amounts skip the grouping, so the loop below never meets a minus sign:
    // -1500 becomes "-1500 $".
    if (amount < 51)
        return digits + " $";
    std::string grouped;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets them before
        // the 2 and the 5, giving "1,234,567 $". The test on i stops 123456 from starting with
        // one.
        if (i > 0 && (n - i) % 3 == 0)
            grouped += ',';
        grouped += digits[size_t(i)];
    }
    return grouped + " $";
}

void T_Money::start() {
    audioSource = getComponent<eng::AudioSource>();
    totalMoney = read(balanceKey());
    UpdateDisplay();
}

void T_Money::update() {
    if (!developerKeys)
        return;
    if (eng::InputApi::getKeyDown(eng::KeyCode::H))
        clearAll();
    // Only the stored value moves; the next SetMoney stores memory + delta.
    if (eng::InputApi::getKeyDown(eng::KeyCode::E))
        payOut(balanceKey(), 1000000);
}

int T_Money::GetMoney() {
    return totalMoney;
}

IntKey T_Money::balanceKey() const {
    // Built on each call from the field, so the component works on whichever balance totalMoneyKey
    // names.
    return {totalMoneyKey, 0};
}

// Adds value to the balance rather than replacing it; a negative value takes money away and may
// leave the balance below 0. That sum is done in long long, so -2147483600 less 100 is held at
// -2147483648.
void T_Money::SetMoney(int value) {
    // Held at the int limits: an edited balance never wraps round.
    totalMoney =
        value >= 0 ? credit(totalMoney, value)
                   : int(std::max<long long>(std::numeric_limits<int>::min(), (long long)totalMoney + value));
    UpdateDisplay();
    write(balanceKey(), totalMoney);
}

bool T_Money::Pay(int price, const WriteSet& grants, const char* what) {
    // The purchase has already stored the new balance and the grants when it reports paid, so only
    // memory and text remain to be updated. When it is not paid, all of them stay as they were.
    Charge c = purchase(balanceKey(), totalMoney, price, grants, what);
    if (!c.paid())
        return false;
    totalMoney = c.balance;
    UpdateDisplay();
    return true;
}

void T_Money::ChangeMoney(int value) {
    SetMoney(value);
}

void T_Money::UpdateDisplay() {
    UiFields::setText(totalMoneyText.get(), formatBalance(totalMoney));
}

void T_Money::PlayAudio(int id) {
    eng::AudioSource* src = audioSource.get();
    if (!src)
        return;
    // Id 0 plays the purchase sound; every other id plays the error sound.
    src->setClip(id == 0 ? buyClip : errorClip);
    src->play();
}

} // namespace profile
