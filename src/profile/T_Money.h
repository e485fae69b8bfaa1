#pragma once
#include <string>

#include "platform/core/Component.h"
#include "profile/Profile.h"

namespace eng {
class AudioSource;
}

namespace profile {

// The wallet display of the shop-side scenes; its balance lives under a key
// the scene names.
class T_Money : public eng::Component {
  public:
    int totalMoney = 0;
    std::string totalMoneyKey;
    eng::Ref<eng::GameObject> totalMoneyText;
    eng::Ref<eng::GameObject> showOfferWindow;
    eng::Ref<eng::AudioSource> audioSource;
    std::string buyClip;
    std::string errorClip;
    bool developerKeys = developerKeysOn();

    void start() override;
    void update() override;

    int GetMoney();
    // Both add the signed amount; a purchase passes the negated price.
    void SetMoney(int value);
    void ChangeMoney(int value);
    void UpdateDisplay();
    // A purchase from this wallet: the balance and `grants` are stored
    // together, or nothing is (too little, or out of range).
    bool Pay(int price, const WriteSet& grants, const char* what);
    IntKey balanceKey() const;
    void PlayAudio(int id);

    // "1,234,567 $" from 51 up, the plain number below.
    static std::string formatBalance(int amount);
    static bool developerKeysOn();
    static void reflect(eng::TypeBuilder<T_Money>& b);
};

} // namespace profile
