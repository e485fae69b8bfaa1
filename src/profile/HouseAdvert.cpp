/*
 * Plays a rewarded advert inside the running scene and reports the result through a callback.
 * awake registers Show as the ads layer's presenter; Show stores the callback, hides the scene's
 * canvases and starts the play sequence, which counts down and then unlocks Close. Close undoes
 * all this and pays the reward. done_ is moved out before it is called, so a request is answered
 * once.
 */
#include "profile/HouseAdvert.h"

#include <cmath>
#include <utility>

#include "platform/ads/AdsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

namespace {
const char* kPlay = "houseAdvert";
}

void HouseAdvert::reflect(eng::TypeBuilder<HouseAdvert>& b) {
    ENG_FIELD(b, Panel);
    ENG_FIELD(b, Pivot);
    ENG_FIELD(b, CarName);
    ENG_FIELD(b, Countdown);
    ENG_FIELD(b, CloseButton);
    ENG_FIELD(b, carTitle);
    ENG_FIELD(b, closeAfter).nonNegative();
    ENG_FIELD(b, turnSpeed);
    ENG_OP(b, Close);
}

void HouseAdvert::awake() {
    setActive(Panel.get(), false);
    eng::Ref<HouseAdvert> self(this);
    eng::OfflineAdsSdk::setRewardedPresenter([self](eng::AdsSdk::RewardCallback done) {
        if (HouseAdvert* advert = self.get())
            advert->Show(std::move(done));
        else if (done)
            done(false);
    });
}

void HouseAdvert::onDestroy() {
    eng::OfflineAdsSdk::setRewardedPresenter({});
    // A scene change during the advert pays nothing, but the caller hears of it.
    if (auto done = std::exchange(done_, nullptr))
        done(false);
}

void HouseAdvert::Show(std::function<void(bool)> done) {
    // A second request during an advert is turned down at once and leaves the running one and its
    // callback alone.
    if (showing_) {
        if (done)
            done(false);
        return;
    }
    done_ = std::move(done);
    showing_ = true;
    closable_ = false;
    UiFields::setText(CarName.get(), carTitle);
    setActive(Panel.get(), true);
    hideSceneCanvases(true);
    UiFields::set(CloseButton.get(), "Button", "interactable", false);
    startSequence(kPlay, play());
}

eng::Sequence HouseAdvert::play() {
    float left = closeAfter;
    while (left > 0) {
        // Rounded up, so 4.2 seconds left reads "CLOSE IN 5" and the label does not reach 0 while
        // the button is still locked.
        UiFields::setText(Countdown.get(), "CLOSE IN " + std::to_string(int(std::ceil(left))));
        turn();
        co_await eng::NextFrame();
        left -= eng::Time::deltaTime();
    }
    closable_ = true;
    UiFields::setText(Countdown.get(), "CLOSE");
    UiFields::set(CloseButton.get(), "Button", "interactable", true);
    // Keeps the car turning until Close stops the sequence; the loop has no end of its own.
    for (;;) {
        turn();
        co_await eng::NextFrame();
    }
}

void HouseAdvert::turn() {
    yaw_ = std::fmod(yaw_ + turnSpeed * eng::Time::deltaTime(), 360.0f);
    if (eng::Transform* t = Pivot.get())
        t->setLocalEulerAngles(eng::Vec3(0, yaw_, 0));
}

// The advert takes the whole screen: the scene's own panels stay out of it.
void HouseAdvert::hideSceneCanvases(bool hide) {
    if (!hide) {
        for (auto& c : hidden_)
            if (c)
                c->setEnabled(true);
        hidden_.clear();
        return;
    }
    for (eng::Canvas* c : world().findObjectsOfType<eng::Canvas>()) {
        // Canvases that are already off are not recorded, so the restore does not switch on
        // something the scene had hidden. Those under this object belong to the advert and stay
        // visible.
        if (!c->enabled() || !c->isRootCanvas() || c->transform()->isChildOf(transform()))
            continue;
        c->setEnabled(false);
        hidden_.emplace_back(c);
    }
}

void HouseAdvert::Close() {
    if (!showing_ || !closable_)
        return;
    stopSequence(kPlay);
    showing_ = false;
    closable_ = false;
    setActive(Panel.get(), false);
    hideSceneCanvases(false);
    // Called last, when the flags and canvases are reset, so a callback that asks for another
    // advert is not refused as already showing.
    if (auto done = std::exchange(done_, nullptr))
        done(true);
}

} // namespace profile
