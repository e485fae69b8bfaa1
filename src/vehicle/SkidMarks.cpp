/*
 * Turns a wheel's sideways slip into skid effects. Each update reads the wheel's ground contact
 * and passes slip and surface tag to step(), which starts, drags or ends the skid. Only then does
 * the trail get the contact point, since step() may just have created the object that carries it.
 * The skiding flag holds the state between frames.
 */
#include "vehicle/SkidMarks.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/SkidTrail.h"

using namespace eng;

namespace vehicle {

void SkidMarks::reflect(TypeBuilder<SkidMarks>& b) {
    ENG_FIELD(b, CorrespondingCollider).required();
    ENG_FIELD(b, skidMarkTemplate);
    ENG_FIELD(b, onSlip).nonNegative();
    ENG_FIELD(b, offSlip).nonNegative();
    ENG_FIELD(b, skidSound);
    ENG_FIELD(b, debug);
    ENG_FIELD(b, skiding).runtime();
    ENG_FIELD(b, skid).runtime();
    ENG_FIELD(b, road).runtime();
    ENG_FIELD(b, roadFX);
}

void SkidMarks::update() {
    if (!CorrespondingCollider)
        return;
    static const std::string kNoSurface;
    WheelHit hit;
    // Stays zero for a wheel in the air, which takes the stop branch of step() and so ends the
    // skid.
    float slip = 0.0f;
    const std::string* tag = &kNoSurface;
    const bool grounded = CorrespondingCollider->getGroundHit(hit);
    if (grounded) {
        slip = hit.sidewaysSlip;
        if (hit.collider)
            tag = &hit.collider->tag();
    }
    step(slip, *tag);
    // The wheel already knows where it touches: the trail it drags along lays
    // its next point there rather than casting for the ground again.
    if (!grounded || !skiding || !skid || std::fabs(slip) <= onSlip)
        return;
    // Each skid spawns a new object, so the cached trail is looked up again once it no longer
    // belongs to the current one.
    if (!trail_ || trail_->gameObject() != skid.get())
        trail_ = skid->getComponent<SkidTrail>();
    if (trail_)
        trail_->groundBelow(hit.point, hit.normal);
}

void SkidMarks::step(float slip, const std::string& surfaceTag) {
    if (debug)
        LOG_INFO("%g", double(slip));
    Transform* self = transform();
    // The sign is ignored, so slides to either side count. With the default thresholds, 0.08
    // starts a skid, 0.05 leaves the state as it is, and 0.01 ends it.
    if (std::fabs(slip) > onSlip) {
        if (skiding) {
            // Left in the world where the wheel is, so the trail stays behind it.
            if (!skid)
                return;
            skid->transform()->setParent(nullptr);
            skid->transform()->setPosition(self->position());
            if (road) {
                road->transform()->setParent(nullptr);
                road->transform()->setPosition(self->position());
            }
        } else {
            if (skidSound && !skidSound->isPlaying())
                skidSound->play();
            GameObject* s = world().instantiateTemplate(skidMarkTemplate, self->position(), self->rotation());
            if (!s)
                return;
            s->setName("skid");
            s->transform()->setParent(self);
            skid = s;
            if (surfaceTag == "Road" && !roadFX.empty()) {
                GameObject* r = world().instantiateTemplate(roadFX, self->position(), self->rotation());
                if (!r)
                    return;
                r->transform()->setParent(self);
                road = r;
            }
            skiding = true;
        }
    } else if (std::fabs(slip) <= offSlip) {
        // Neither skid nor road is destroyed here; only the state and the sound end.
        skiding = false;
        if (skidSound && skidSound->isPlaying())
            skidSound->stop();
    }
}

} // namespace vehicle
