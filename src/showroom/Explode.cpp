/*
 * Drives the exploded view and the light flares from two toggle buttons that reach them through
 * EventCenter rather than by reference. Explode and LightFlare record the rest poses of their
 * objects in start(), and their later tweens aim at targets worked out from those records, so
 * repeated toggling does not build up drift. The explode event has two listeners here: Explode
 * moves its parts, and LightFlare puts out flares that are lit. Handlers run inside the raise
 * call, before the button updates its own isOpened.
 */
#include "showroom/Explode.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/LensFlare.h"
#include "showroom/EventCenter.h"
#include "showroom/Global.h"
#include "showroom/MouseLock.h"
#include "showroom/ObjectUtl.h"
#include "showroom/PanelExtras.h"
#include "showroom/SoundManager.h"

using namespace eng;

namespace showroom {

namespace {
constexpr float kPartTime = 0.3f;
// Upper bound of the random delay per part. With two steps of 0.3 s, a part is done at most 1.1 s
// after the event.
constexpr float kPartDelay = 0.5f;
constexpr float kFlareFlight = 0.7f;
constexpr float kFlareStagger = 0.05f;
constexpr float kFlareFade = 0.2f;
} // namespace

// ---- parts ----

void Explode::reflect(TypeBuilder<Explode>& b) {
    ENG_FIELD(b, children).runtime();
    ENG_FIELD(b, cacheTransform).runtime();
    ENG_FIELD(b, originalPoses).runtime();
    ENG_FIELD(b, originalSclaes).runtime();
    ENG_FIELD(b, childCount).runtime();
    ENG_FIELD(b, targetPos);
    ENG_FIELD(b, distance);
    ENG_FIELD(b, offsetAxis);
    ENG_OP(b, StartExplode);
    ENG_OP(b, Disassamble);
    ENG_OP(b, Assamble);
}

// children, originalPoses and originalSclaes are filled together and share one index. Children
// added after this point take no part in the explosion.
void Explode::start() {
    cacheTransform = transform();
    children.clear();
    originalPoses.clear();
    originalSclaes.clear();
    for (Transform* c : transform()->children()) {
        children.push_back(c);
        originalPoses.push_back(c->position());
        originalSclaes.push_back(c->localScale());
    }
    childCount = int(children.size());
    EventCenter::UIEvent::ExplodeEvent.subscribe(this, &Explode::StartExplode);
}

void Explode::onDestroy() {
    EventCenter::UIEvent::ExplodeEvent.unsubscribe(this, &Explode::StartExplode);
}

void Explode::StartExplode(bool on) {
    if (on)
        Disassamble();
    else
        Assamble();
}

void Explode::Disassamble() {
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i])
            continue;
        const Vec3 p = originalPoses[i];
        const float d = Random::range(0.0f, kPartDelay);
        // The offset grows with the part's own rest position: with p (1, 2, 0), offsetAxis (1, 0,
        // 0) and distance 2, the part goes to (3, 2, 0). A part resting at the origin stays there.
        Tween::move(children[i], p + ObjectUtl::MultiplayEachElement(p, offsetAxis) * distance, kPartTime)
            .setDelay(d);
        // Shrinking waits for the move to end: with d at 0.2 the part flies from 0.2 s to 0.5 s
        // and shrinks from 0.5 s to 0.8 s.
        Tween::scale(children[i], Vec3{0, 0, 0}, kPartTime).setDelay(d + kPartTime);
    }
}

// Runs the two steps of Disassamble() in the opposite order: a part grows back to its recorded
// scale where it is, then flies home. The delays are drawn afresh, so parts do not return in the
// order they left.
void Explode::Assamble() {
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i])
            continue;
        const float d = Random::range(0.0f, kPartDelay);
        Tween::scale(children[i], originalSclaes[i], kPartTime).setDelay(d);
        Tween::move(children[i], originalPoses[i], kPartTime).setDelay(d + kPartTime);
    }
}

// ---- flares ----

Tween LensFlareExtension::DoBrightness(LensFlare* flare, float endValue, float duration) {
    // Sets neither delay nor ease; callers chain those on the returned tween.
    return Tween::to<float>(
        flare, [flare] { return flare->brightness; }, [flare](const float& v) { flare->brightness = v; },
        endValue, duration);
}

void LightFlare::reflect(TypeBuilder<LightFlare>& b) {
    ENG_FIELD(b, flares).runtime();
    ENG_FIELD(b, children);
    ENG_FIELD(b, originalPoses).runtime();
    ENG_FIELD(b, count).runtime();
    ENG_FIELD(b, positionMultiply);
    ENG_FIELD(b, opened).runtime();
    ENG_FIELD(b, sizeMultiply);
    ENG_OP(b, LightFlareEvent);
    ENG_OP(b, TurnOn);
    ENG_OP(b, TurnOff);
}

void LightFlare::start() {
    flares.clear();
    for (LensFlare* f : gameObject()->getComponentsInChildren<LensFlare>(true))
        flares.push_back(f);
    // The scene lists the flares' transforms; without one, use the flares' own.
    if (children.empty())
        for (auto& f : flares)
            children.push_back(f->transform());
    // The smaller size keeps an index below count valid in both flares and children, even when the
    // scene's list differs in length from the flares found.
    count = int(std::min(flares.size(), children.size()));
    originalPoses.clear();
    // An unset child still gets a zero entry, so that later poses keep their index.
    for (auto& c : children)
        originalPoses.push_back(c ? c->position() : Vec3{});
    gameObject()->setActive(false);
    // An event skips handlers whose object is gone, not those that are inactive, so the hidden
    // flares can still be told to turn on.
    EventCenter::UIEvent::LightFlareEvent.subscribe(this, &LightFlare::LightFlareEvent);
    EventCenter::UIEvent::ExplodeEvent.subscribe(this, &LightFlare::ExplodeEvent);
    // Must come after the poses are recorded, because it moves the flares away from them.
    SetBeginState();
}

void LightFlare::onDestroy() {
    EventCenter::UIEvent::LightFlareEvent.unsubscribe(this, &LightFlare::LightFlareEvent);
    EventCenter::UIEvent::ExplodeEvent.unsubscribe(this, &LightFlare::ExplodeEvent);
}

// Pushes the flares out from the origin: with positionMultiply at 2.5, a rest position of (2, 1,
// 4) becomes (5, 2.5, 10). TurnOff() flies them back to these same points.
void LightFlare::SetBeginState() {
    for (size_t i = 0; i < children.size() && i < originalPoses.size(); ++i)
        if (children[i])
            children[i]->setPosition(originalPoses[i] * positionMultiply);
}

void LightFlare::LightFlareEvent(bool on) {
    if (on)
        TurnOn();
    else
        TurnOff();
}

void LightFlare::ExplodeEvent(bool on) {
    // Exploding puts lit flares out, but reassembling does not light them again.
    if (on && opened)
        TurnOff();
}

void LightFlare::TurnOn() {
    opened = true;
    gameObject()->setActive(true);
    for (int i = 0; i < count; ++i) {
        Transform* t = children[size_t(i)];
        if (!t)
            continue;
        const Vec3 p = originalPoses[size_t(i)];
        const float s = kFlareStagger * float(i);
        // The axes ease differently, which bends the path: y covers most of its way early, x and z
        // late.
        Tween::moveX(t, p.x, kFlareFlight).setDelay(s).setEase(Ease::InCubic);
        Tween::moveY(t, p.y, kFlareFlight).setDelay(s).setEase(Ease::OutSine);
        Tween::moveZ(t, p.z, kFlareFlight).setDelay(s).setEase(Ease::InCubic);
        // Brightening starts 0.1 s before the flight ends. Flare 3 has s = 0.15, so it flies until
        // 0.85 s and brightens from 0.75 s to 0.95 s.
        if (LensFlare* f = flares[size_t(i)])
            LensFlareExtension::DoBrightness(f, 1.0f, kFlareFade).setDelay(s + 0.6f);
    }
}

void LightFlare::TurnOff() {
    Ref<GameObject> self = gameObject();
    Ref<LightFlare> me = this;
    for (int i = 0; i < count; ++i) {
        Transform* t = children[size_t(i)];
        if (!t)
            continue;
        const Vec3 far = originalPoses[size_t(i)] * positionMultiply;
        // The extra 0.2 s leaves room for the brightening that comes before the flight. Flare 0
        // brightens from 0 to 0.2 s, flies until 0.9 s and then starts to fade.
        const float s = kFlareStagger * float(i) + 0.2f;
        Tween::moveX(t, far.x, kFlareFlight).setDelay(s).setEase(Ease::OutSine);
        Tween::moveZ(t, far.z, kFlareFlight).setDelay(s).setEase(Ease::OutSine);
        Tween y = Tween::moveY(t, far.y, kFlareFlight).setDelay(s).setEase(Ease::InCubic);
        // The last flare has the longest stagger, so its flight ends last and closes the whole
        // group. Until then opened stays true and update() keeps running its brightness step.
        if (i == count - 1)
            y.onComplete([me, self] {
                // Either object may have been destroyed while the tween ran, so both references
                // are tested.
                if (me)
                    me->opened = false;
                if (self)
                    self->setActive(false);
            });
        if (LensFlare* f = flares[size_t(i)]) {
            LensFlareExtension::DoBrightness(f, 1.0f, kFlareFade).setDelay(s - 0.2f);
            LensFlareExtension::DoBrightness(f, 0.0f, kFlareFade).setDelay(s + 0.7f);
        }
    }
    // Without flares there is no tween whose end could close the group, so it is closed here.
    if (count == 0) {
        opened = false;
        gameObject()->setActive(false);
    }
}

void LightFlare::update() {
    if (!opened)
        return;
    Transform* cam = Global::Instance ? Global::Instance->mainCameraTransform.get() : nullptr;
    if (!cam)
        return;
    const float z = cam->localPosition().z;
    if (z >= 0)
        return; // the camera is not behind its pivot; no sensible glow to aim for
    // z is below zero here, so the target is positive and the division is defined. With
    // sizeMultiply at 20, a camera at z = -10 gives 2 and one at z = -40 gives 0.5.
    const float b = -sizeMultiply / z;
    // Fraction of the remaining gap closed per update: a fixed step of 0.02 s gives 0.2. The upper
    // limit of 1 stops a long step from overshooting the target.
    const float k = std::min(std::max(10.0f * world().fixedDeltaTime(), 0.0f), 1.0f);
    for (auto& f : flares)
        if (f)
            f->brightness += (b - f->brightness) * k;
}

// ---- buttons ----

void UIExplode::reflect(TypeBuilder<UIExplode>& b) {
    ENG_FIELD(b, anim);
    ENG_FIELD(b, isOpened).runtime();
    ENG_OP(b, ClickButton);
    ENG_OP(b, Open);
    ENG_OP(b, Close);
}

// The parts and the billboards are switched together, so they stay in the same state. The input
// lock and the sound apply to both directions.
void UIExplode::ClickButton() {
    if (isOpened) {
        EventCenter::UIEvent::RaiseExplode(false);
        EventCenter::BillBoardEvent::RaiseShowBillBoard(false);
        if (anim)
            anim->Close();
        isOpened = false;
    } else {
        EventCenter::UIEvent::RaiseExplode(true);
        EventCenter::BillBoardEvent::RaiseShowBillBoard(true);
        if (anim)
            anim->Open();
        isOpened = true;
    }
    lockShowroomInput();
    if (SoundManager::Instance)
        SoundManager::Instance->PlayExplode();
}

// Raises the same two events as an opening click, but leaves isOpened, the button animation, the
// sound and the input lock alone. Close() is its counterpart.
void UIExplode::Open() {
    EventCenter::UIEvent::RaiseExplode(true);
    EventCenter::BillBoardEvent::RaiseShowBillBoard(true);
}

void UIExplode::Close() {
    EventCenter::UIEvent::RaiseExplode(false);
    EventCenter::BillBoardEvent::RaiseShowBillBoard(false);
}

void UILightFlare::reflect(TypeBuilder<UILightFlare>& b) {
    ENG_FIELD(b, anim);
    ENG_FIELD(b, isOpened).runtime();
    ENG_OP(b, ClickButton);
}

// Unlike the explode button, this one has a separate sound for each direction.
void UILightFlare::ClickButton() {
    if (isOpened) {
        EventCenter::UIEvent::RaiseLightFlare(false);
        if (anim)
            anim->Close();
        isOpened = false;
        if (SoundManager::Instance)
            SoundManager::Instance->PlayLightClose();
    } else {
        EventCenter::UIEvent::RaiseLightFlare(true);
        if (anim)
            anim->Open();
        isOpened = true;
        if (SoundManager::Instance)
            SoundManager::Instance->PlayLightOpen();
    }
    lockShowroomInput();
}

} // namespace showroom
