/*
 * Runs the track selection screen. start() restores purchases and star totals from the saved
 * profile and brings the selected index into range; update() then redraws the labels and buttons
 * from the selected track at each call. Next and Previous therefore only move the index and leave
 * the display to update(). Access to the selected track goes through current(), which gives null
 * when the list is empty, while the balance shown is a copy that update() and BuyFunc read again
 * from the profile.
 */
#include "parking/RaceSelection.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "profile/LoadingScreen.h"
#include "profile/ProfileStore.h"
#include "profile/Purchase.h"
#include "profile/UiFields.h"

using namespace eng;
using profile::UiFields;

namespace parking {

namespace {
// Accepts null so that a screen may leave a panel or button unassigned.
void show(GameObject* go, bool on) {
    if (go)
        go->setActive(on);
}
} // namespace

void Tracks::reflect(RecordBuilder<Tracks>& b) {
    ENG_FIELD(b, name);
    ENG_FIELD(b, SceneName);
    ENG_FIELD(b, price).nonNegative();
    ENG_FIELD(b, unlocked);
    ENG_FIELD(b, image);
    ENG_FIELD(b, BestScore);
    ENG_FIELD(b, place);
    ENG_FIELD(b, levelCount);
}

void RaceSelection::reflect(TypeBuilder<RaceSelection>& b) {
    ENG_FIELD(b, track);
    ENG_FIELD(b, TrackName);
    ENG_FIELD(b, TrackPrice);
    ENG_FIELD(b, StateText);
    ENG_FIELD(b, BestScoreText);
    ENG_FIELD(b, TrackImage);
    ENG_FIELD(b, Buy);
    ENG_FIELD(b, Select);
    ENG_FIELD(b, NotMoney);
    ENG_FIELD(b, TrackSelected).indexInto("track");
    // TotalTrack, AuSource and LoadingScript are marked runtime because start() fills them in.
    ENG_FIELD(b, TotalTrack).runtime();
    ENG_FIELD(b, Money);
    ENG_FIELD(b, MoneyText);
    ENG_FIELD(b, AuSource).runtime();
    ENG_FIELD(b, ButtonSound);
    ENG_FIELD(b, BuySound);
    ENG_FIELD(b, NotMoneySound);
    ENG_FIELD(b, ShowLoadingScreen);
    ENG_FIELD(b, LoadingScript).runtime();
    ENG_FIELD(b, Blur);
    ENG_OP(b, Next);
    ENG_OP(b, Previous);
    ENG_OP(b, BuyFunc);
    ENG_OP(b, SelectFunc);
    ENG_OP(b, Back);
    ENG_OP(b, ActivateBlur);
    ENG_OP(b, Load);
}

// The pointer leads into the vector, so it must not be kept across a change to the track list.
Tracks* RaceSelection::current() {
    if (TrackSelected < 0 || size_t(TrackSelected) >= track.size())
        return nullptr;
    return &track[size_t(TrackSelected)];
}

void RaceSelection::start() {
    TotalTrack = int(track.size());
    // Bought tracks stay bought: the purchase key is read back here.
    for (size_t i = 0; i < track.size(); ++i) {
        // Only ever turns unlocked on: a track set up as unlocked stays so without a purchase key.
        if (profile::holds(profile::keys::TrackUnlocked(int(i)), profile::kUnlocked))
            track[i].unlocked = true;
        // Each level counts for 0 to 3 stars, so the sum can't pass the 3 * levelCount shown by
        // update(). Stored values 3, 2 and 5 give 3 + 2 + 3 = 8 out of 9. A track without a place
        // keeps the BestScore it was set up with.
        if (!track[i].place.empty()) {
            int stars = 0;
            for (int level = 0; level < track[i].levelCount; ++level)
                stars += std::clamp(profile::read(profile::keys::Star(track[i].place, level)), 0, 3);
            track[i].BestScore = stars;
        }
    }
    // Needs TotalTrack from above. An empty list also ends at 0, and current() then returns null.
    if (TrackSelected < 0 || TrackSelected >= TotalTrack)
        TrackSelected = 0;
    if (Tracks* t = current()) {
        UiFields::setText(TrackName.get(), t->name);
        UiFields::setText(TrackPrice.get(), std::to_string(t->price) + " $");
    }
    AuSource = getComponent<AudioSource>();
    if (ShowLoadingScreen)
        LoadingScript = getComponent<profile::LoadingScreen>();
}

void RaceSelection::update() {
    // The present value is passed as the fallback, so the starting amount stands until a balance
    // has been stored.
    Money = profile::read(profile::keys::Money().orMissing(Money));
    UiFields::setText(MoneyText.get(), std::to_string(Money) + " $");
    if (Tracks* t = current()) {
        UiFields::setText(TrackName.get(), t->name);
        UiFields::setSprite(TrackImage.get(), t->image);
        // Seven stars over four levels read "7 / 12"; a track without levels shows the bare
        // number.
        UiFields::setText(BestScoreText.get(), t->levelCount > 0 ? std::to_string(t->BestScore) + " / " +
                                                                       std::to_string(3 * t->levelCount)
                                                                 : std::to_string(t->BestScore));
        if (!t->unlocked) {
            UiFields::setText(StateText.get(), "Locked");
            UiFields::setText(TrackPrice.get(), std::to_string(t->price) + " $");
            show(Buy.get(), true);
            show(Select.get(), false);
        } else {
            UiFields::setText(StateText.get(), "Unloked");
            UiFields::setText(TrackPrice.get(), "");
            show(Select.get(), true);
            show(Buy.get(), false);
        }
    }
    // Keys are read after the drawing, so a new selection shows at the next update.
    if (InputApi::getKeyDown(KeyCode::LeftArrow))
        Previous();
    if (InputApi::getKeyDown(KeyCode::RightArrow))
        Next();
}

void RaceSelection::play(const std::string& clip) {
    if (!AuSource || clip.empty())
        return;
    AuSource->setClip(clip);
    AuSource->play();
}

void RaceSelection::Next() {
    play(ButtonSound);
    if (TotalTrack <= 0)
        return;
    // Wraps at the end: with three tracks the index goes 0, 1, 2, 0.
    TrackSelected = TrackSelected >= TotalTrack - 1 ? 0 : TrackSelected + 1;
}

void RaceSelection::Previous() {
    play(ButtonSound);
    // Without this check an empty list would set the index to -1.
    if (TotalTrack <= 0)
        return;
    TrackSelected = TrackSelected <= 0 ? TotalTrack - 1 : TrackSelected - 1;
}

void RaceSelection::BuyFunc() {
    Tracks* t = current();
    if (!t)
        return;
    // Reads the balance again just before paying, so the charge isn't based on an older copy.
    Money = profile::read(profile::keys::Money().orMissing(Money));
    // The unlock key travels with the charge in one call, instead of being written separately
    // after payment.
    profile::Charge paid = profile::purchase(
        profile::keys::Money(), Money, t->price,
        profile::WriteSet().set(profile::keys::TrackUnlocked(TrackSelected), profile::kUnlocked), "a track");
    // A refusal for whatever reason shows the same panel, and the track stays locked in memory.
    if (!paid.paid()) {
        show(NotMoney.get(), true);
        play(NotMoneySound);
        return;
    }
    // Takes over the balance the purchase reports, so the charge isn't worked out a second time
    // here.
    Money = paid.balance;
    t->unlocked = true;
    show(Buy.get(), false);
    show(Select.get(), true);
    play(BuySound);
}

// With no track or no scene name it logs a warning and stays on this screen.
void RaceSelection::SelectFunc() {
    Tracks* t = current();
    if (!t || t->SceneName.empty()) {
        LOG_WARN("RaceSelection: track %d has no scene to load", TrackSelected);
        return;
    }
    world().loadScene(t->SceneName);
}

void RaceSelection::Back() {
    play(ButtonSound);
    if (Blur)
        Blur->setEnabled(false);
}

void RaceSelection::ActivateBlur() {
    play(ButtonSound);
    if (Blur)
        Blur->setEnabled(true);
}

} // namespace parking
