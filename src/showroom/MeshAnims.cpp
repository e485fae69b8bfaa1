/*
 * Collapses groups of child meshes and captions to nothing and grows them back to the size they
 * had. Each animator's start() records the length, end angle or scale of its enabled children and
 * then zeroes it, so StartAnimation(true) has a value to tween back to and StartAnimation(false)
 * tweens to zero. The recorded values sit in a vector parallel to the pieces, matched by index.
 * The manager gathers the animators below two roots and plays one side when the camera event
 * arrives.
 */
#include "showroom/MeshAnims.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tween.h"
#include "showroom/EventCenter.h"
#include "showroom/PrimitiveBase.h"

using namespace eng;

namespace showroom {

namespace {

// Registers the inherited timing fields and the StartAnimation operation on the concrete type C,
// so each animator's reflect() adds just its own members.
template <class C> void animFields(TypeBuilder<C>& b) {
    b.template field<float>("minDuration", &C::minDuration);
    b.template field<float>("maxDuration", &C::maxDuration);
    b.template field<float>("minDelay", &C::minDelay);
    b.template field<float>("maxDelay", &C::maxDelay);
    b.template field<bool>("animAtStart", &C::animAtStart);
    b.op("StartAnimation", &C::StartAnimation);
}

} // namespace

void MeshAnimBase::draw(float& d, float& w) const {
    d = Random::range(minDuration, maxDuration);
    w = Random::range(minDelay, maxDelay);
}

// ---- bars ----

void RectMeshAnim::reflect(TypeBuilder<RectMeshAnim>& b) {
    animFields(b);
    ENG_FIELD(b, rectMeshes);
    ENG_FIELD(b, lengths).runtime();
    ENG_FIELD(b, count).runtime();
}

void RectMeshAnim::start() {
    rectMeshes.clear();
    lengths.clear();
    for (RectMesh* m : gameObject()->getComponentsInChildren<RectMesh>()) {
        // A disabled mesh enters neither list, so it keeps its length and takes no part in the
        // animation.
        if (!m->enabled())
            continue;
        rectMeshes.push_back(m);
        // The length has to be read before the next line zeroes it, as this is the sole record of
        // the full size.
        lengths.push_back(m->length());
        m->setLength(0);
    }
    count = int(rectMeshes.size());
}

void RectMeshAnim::StartAnimation(bool forward) {
    for (size_t i = 0; i < rectMeshes.size(); ++i) {
        float d, w;
        draw(d, w);
        // An emptied reference is skipped but keeps its slot, so lengths[i] still belongs to
        // rectMeshes[i].
        if (rectMeshes[i])
            rectMeshes[i]->DoLength(forward ? lengths[i] : 0.0f, d, w);
    }
}

// ---- arcs ----

void RingMeshAnim::reflect(TypeBuilder<RingMeshAnim>& b) {
    animFields(b);
    ENG_FIELD(b, ringMeshes);
    ENG_FIELD(b, endAngles);
    ENG_FIELD(b, count).runtime();
    ENG_OP(b, StartAnimToAndBack);
}

void RingMeshAnim::start() {
    ringMeshes.clear();
    endAngles.clear();
    for (RingMesh* m : gameObject()->getComponentsInChildren<RingMesh>()) {
        if (!m->enabled())
            continue;
        ringMeshes.push_back(m);
        endAngles.push_back(m->AngleEnd());
        m->setAngleBegin(0);
        m->setAngleEnd(0);
    }
    count = int(ringMeshes.size());
    // Comes last because StartAnimation walks the lists filled above; without the flag the arcs
    // stay closed until a caller plays them.
    if (animAtStart)
        StartAnimation(true);
}

void RingMeshAnim::StartAnimation(bool forward) {
    for (size_t i = 0; i < ringMeshes.size(); ++i) {
        float d, w;
        draw(d, w);
        if (ringMeshes[i])
            ringMeshes[i]->DoEndAngle(forward ? endAngles[i] : 0.0f, d, w);
    }
}

void RingMeshAnim::StartAnimToAndBack() {
    StartAnimation(false);
    // The sum is the upper limit of what draw() can pick for one arc: 0.7 + 0.1 = 0.8 s with the
    // default ranges. The way back draws new times.
    invoke("PlayForward", maxDuration + maxDelay, [this] { StartAnimation(true); });
}

// ---- captions ----

void TextMeshAnim::reflect(TypeBuilder<TextMeshAnim>& b) {
    animFields(b);
    ENG_FIELD(b, textTf);
    ENG_FIELD(b, scales).runtime();
    ENG_FIELD(b, count).runtime();
}

// Running this again while the captions are collapsed would record zero scales, and they could no
// longer grow back.
void TextMeshAnim::start() {
    textTf.clear();
    scales.clear();
    for (TextMesh* t : gameObject()->getComponentsInChildren<TextMesh>()) {
        if (!t->enabled())
            continue;
        textTf.push_back(t->transform());
        scales.push_back(t->transform()->localScale());
        t->transform()->setLocalScale({0, 0, 0});
    }
    count = int(textTf.size());
}

void TextMeshAnim::StartAnimation(bool forward) {
    for (size_t i = 0; i < textTf.size(); ++i) {
        float d, w;
        draw(d, w);
        if (textTf[i])
            Tween::scale(textTf[i], forward ? scales[i] : Vec3{0, 0, 0}, d).setDelay(w);
    }
}

// ---- sides ----

void MeshAnimManager::reflect(TypeBuilder<MeshAnimManager>& b) {
    ENG_FIELD(b, leftRoot);
    ENG_FIELD(b, rightRoot);
    ENG_FIELD(b, leftMeshAnims);
    ENG_FIELD(b, rightMeshAnims);
    ENG_OP(b, StartLeftAnimation);
    ENG_OP(b, StartRigthAnimation);
}

void MeshAnimManager::start() {
    // Asking for the base type finds bars, arcs and captions alike. A missing root gives an empty
    // list, so playing that side does nothing.
    auto collect = [](GameObject* root) {
        std::vector<Ref<MeshAnimBase>> out;
        if (root)
            for (MeshAnimBase* a : root->getComponentsInChildren<MeshAnimBase>())
                out.push_back(a);
        return out;
    };
    leftMeshAnims = collect(leftRoot.get());
    rightMeshAnims = collect(rightRoot.get());
    // Subscribing after both lists are filled means an event finds them ready.
    EventCenter::CameraEvent::CameraReachAngleEvent.subscribe(this, &MeshAnimManager::CameraReachAngle);
}

void MeshAnimManager::onDestroy() {
    EventCenter::CameraEvent::CameraReachAngleEvent.unsubscribe(this, &MeshAnimManager::CameraReachAngle);
}

// Type 0 is the left side and 1 the right; other values are ignored. `reach` becomes the
// direction, so (1, false) collapses the right panels.
void MeshAnimManager::CameraReachAngle(int angleType, bool reach) {
    if (angleType == 1)
        StartRigthAnimation(reach);
    else if (angleType == 0)
        StartLeftAnimation(reach);
}

void MeshAnimManager::StartLeftAnimation(bool forward) {
    for (auto& a : leftMeshAnims)
        if (a)
            a->StartAnimation(forward);
}

void MeshAnimManager::StartRigthAnimation(bool forward) {
    for (auto& a : rightMeshAnims)
        if (a)
            a->StartAnimation(forward);
}

} // namespace showroom
