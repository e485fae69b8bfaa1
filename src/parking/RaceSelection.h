#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace eng {
class AudioSource;
}

namespace profile {
class LoadingScreen;
}

namespace parking {

// One track of the selection screen.
struct Tracks {
    std::string name;
    std::string SceneName;
    int price = 0;
    bool unlocked = false;
    std::string image;
    int BestScore = 0;
    // The track's own progress keys and how many levels it has: its best is
    // the stars earned over them.
    std::string place;
    int levelCount = 0;

    static void reflect(eng::RecordBuilder<Tracks>& b);
};

// The track selection screen: browse, buy locked tracks with "Money", start one.
class RaceSelection : public eng::Component {
  public:
    std::vector<Tracks> track;
    eng::Ref<eng::GameObject> TrackName;
    eng::Ref<eng::GameObject> TrackPrice;
    eng::Ref<eng::GameObject> StateText;
    eng::Ref<eng::GameObject> BestScoreText;
    eng::Ref<eng::GameObject> TrackImage;
    eng::Ref<eng::GameObject> Buy;
    eng::Ref<eng::GameObject> Select;
    eng::Ref<eng::GameObject> NotMoney;
    int TrackSelected = 0;
    // Copied from the list size in start, so tracks added later are not counted when browsing.
    int TotalTrack = 0;
    // The opening balance for a profile without stored money.
    int Money = 5000;
    eng::Ref<eng::GameObject> MoneyText;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound;
    std::string BuySound;
    std::string NotMoneySound;
    // When off, start leaves LoadingScript as it was.
    bool ShowLoadingScreen = true;
    eng::Ref<profile::LoadingScreen> LoadingScript;
    eng::Ref<eng::Component> Blur;

    void Next();
    void Previous();
    void BuyFunc();
    void SelectFunc();
    void Back();
    void ActivateBlur();
    void Load() {}
    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<RaceSelection>& b);

  private:
    // Points into the track vector, so do not keep it across a change to the list.
    Tracks* current();
    void play(const std::string& clip);
};

} // namespace parking
