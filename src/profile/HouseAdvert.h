#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace profile {

// The game's own rewarded advert: a short fly-round of one of our cars with
// its name and a "NEW IN THE SHOWROOM" card. It can be closed once it has run
// `closeAfter` seconds; closing it then pays the reward.
class HouseAdvert : public eng::Component {
  public:
    eng::Ref<eng::GameObject> Panel;     // the advert's view and card, hidden between adverts
    eng::Ref<eng::Transform> Pivot;      // turned for the fly-round
    eng::Ref<eng::GameObject> CarName;   // label
    eng::Ref<eng::GameObject> Countdown; // label on the close button
    eng::Ref<eng::GameObject> CloseButton;
    std::string carTitle;
    float closeAfter = 5.0f;
    float turnSpeed = 40.0f; // degrees a second

    void awake() override;
    void onDestroy() override;
    // Plays the advert; `done(true)` when the player closes it after it has run.
    void Show(std::function<void(bool)> done);
    void Close();
    bool showing() const { return showing_; }
    bool closable() const { return closable_; }
    static void reflect(eng::TypeBuilder<HouseAdvert>& b);

  private:
    eng::Sequence play();
    void turn();
    void hideSceneCanvases(bool hide);
    float yaw_ = 0;
    std::vector<eng::Ref<eng::Component>> hidden_;
    std::function<void(bool)> done_;
    bool showing_ = false;
    bool closable_ = false;
};

} // namespace profile
