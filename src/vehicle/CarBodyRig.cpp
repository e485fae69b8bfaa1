/*
 * Rearranges the car's node tree once, then drives the emission of its lamp materials. fit() runs
 * from awake() and moves the wheels and their sets into the slots before it hides variants;
 * start() calls it again, which fitted_ makes harmless, then attaches the steering wheel and fills
 * lamps_. lateUpdate() turns the lights' intensity into emission for those lamps. Nodes are looked
 * up by name, and a name that is not found is skipped.
 */
#include "vehicle/CarBodyRig.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/RendererComponent.h"

using namespace eng;

namespace vehicle {

void CarBodyRig::reflect(TypeBuilder<CarBodyRig>& b) {
    ENG_FIELD(b, wheelSlots);
    ENG_FIELD(b, wheelNodes);
    ENG_FIELD(b, steeringSlot);
    ENG_FIELD(b, steeringNode);
    ENG_FIELD(b, stockPartsOnly);
    ENG_FIELD(b, lampNodes);
    ENG_FIELD(b, lampLights);
    ENG_FIELD(b, lampGlow);
    ENG_FIELD(b, lampColors);
    ENG_FIELD(b, tailGlow);
    ENG_FIELD(b, tailNodes);
    ENG_FIELD(b, shadowlessNodes);
}

namespace {

// "Spoiler_2" -> 2; -1 when the name has no variant number.
int variantOf(const std::string& name) {
    // The digits must run to the end of the name: "Rims_3" gives 3, while "Spoiler" and "Kit_2b"
    // give -1.
    size_t us = name.rfind('_');
    if (us == std::string::npos || us + 1 >= name.size())
        return -1;
    for (size_t i = us + 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
    return std::stoi(name.substr(us + 1));
}

bool startsWith(const std::string& s, const char* p) {
    // A search from position 0 backwards can match only at the start, so the rest of the string is
    // not scanned.
    return s.rfind(p, 0) == 0;
}

} // namespace

// With duplicate names the first node met in the walk wins. The car's own root is excluded, and
// the result is null when nothing matches.
Transform* CarBodyRig::findNode(const std::string& name) const {
    Transform* found = nullptr;
    transform()->walk([&](Transform& t) {
        if (!found && t.gameObject()->name() == name && &t != transform())
            found = &t;
    });
    return found;
}

void CarBodyRig::awake() {
    fit();
}

// Runs when the car is created, before any start hook, so loaders that show
// the fitted parts always act on the final tree whatever their start order.
void CarBodyRig::fit() {
    if (fitted_)
        return;
    fitted_ = true;
    Transform* kit = findNode("BodyKit");
    Transform* accessories = findNode("Accessories");
    for (size_t i = 0; i < wheelNodes.size() && i < wheelSlots.size(); ++i) {
        Transform* node = findNode(wheelNodes[i]);
        Transform* slot = wheelSlots[i];
        // A wheel already under its slot is left alone, and its kit and rim sets are then not
        // moved either.
        if (!node || !slot || node->isChildOf(slot))
            continue;
        // The slot carries the wheel's pose from now on; the mesh sits at its centre.
        slot->setPositionAndRotation(node->position(), node->rotation());
        // The slot must have taken the node's pose before this, because the node's own local pose
        // is cleared next and it lands exactly on the slot.
        node->setParent(slot, false);
        node->setLocalPosition(Vec3::zero());
        node->setLocalRotation(Quat::identity());
        // Kit wheel sets and rim sets sit at the same centre: they ride in the
        // slot too, so a fitted set turns and steers with the physics wheel.
        std::string corner = wheelNodes[i].substr(wheelNodes[i].rfind('_') + 1);
        auto adopt = [&](Transform* group, const char* prefix, const std::string& name) {
            if (!group)
                return;
            for (Transform* set : std::vector<Transform*>(group->children())) {
                if (!startsWith(set->gameObject()->name(), prefix))
                    continue;
                // Moving a part out changes the set's child list, so the loop runs over a copy.
                for (Transform* part : std::vector<Transform*>(set->children())) {
                    if (part->gameObject()->name() != name)
                        continue;
                    // Read before the move: under the slot the part no longer depends on its old
                    // set being active, so a hidden set's part would come out shown.
                    bool shown = part->gameObject()->activeInHierarchy();
                    // One holder per set keeps the paths apart (Wheels/FL/Rims_3/Rim_FL).
                    GameObject* holder = world().createObject(set->gameObject()->name(), slot);
                    holder->transform()->setLocalPosition(Vec3::zero());
                    holder->transform()->setLocalRotation(Quat::identity());
                    part->setParent(holder->transform(), true);
                    // The part has left BodyKit or Accessories, so the hiding walk at the end of
                    // fit() no longer meets it there; its visibility has to be settled here.
                    part->gameObject()->setActive(shown && !stockPartsOnly);
                }
            }
        };
        adopt(kit, "WheelSet_", wheelNodes[i]);
        // "Wheel_FL" gives the corner "FL" and so the rim name "Rim_FL". Kit sets repeat the stock
        // wheel's full name instead.
        adopt(accessories, "Rims_", "Rim_" + corner);
    }
    for (const std::string& name : shadowlessNodes)
        if (Transform* node = findNode(name))
            for (RendererComponent* r : node->gameObject()->getComponentsInChildren<RendererComponent>(true))
                r->castShadows = false;
    if (stockPartsOnly) {
        // Objects are gathered first and switched off afterwards, so the tree's state does not
        // change during the walk.
        std::vector<GameObject*> hide;
        transform()->walk([&](Transform& t) {
            Transform* p = t.parent();
            if (!p)
                return;
            const std::string& parent = p->gameObject()->name();
            const std::string& n = t.gameObject()->name();
            // Number 0 and names without a number count as stock: "Spoiler_0" and "Spoiler" stay,
            // "Spoiler_2" is hidden. Wheel and rim sets are hidden whatever their number.
            int v = variantOf(n);
            if (parent == "BodyKit") {
                if (startsWith(n, "WheelSet_") || v > 0)
                    hide.push_back(t.gameObject());
            } else if (parent == "Accessories") {
                if (startsWith(n, "Rims_") || v > 0)
                    hide.push_back(t.gameObject());
            }
        });
        for (GameObject* go : hide)
            go->setActive(false);
    }
}

void CarBodyRig::start() {
    fit();
    if (steeringSlot) {
        if (Transform* node = findNode(steeringNode); node && !node->isChildOf(steeringSlot)) {
            // Keep the mesh where the model put it, relative to the slot's rest pose.
            steeringSlot->setPositionAndRotation(node->position(),
                                                 transform()->rotation() * Quat::euler(34, 0, 0));
            // The slot has its own tilt of 34 degrees from the car, not the mesh's rotation; the
            // mesh keeps its world pose and so holds the difference as a local offset.
            node->setParent(steeringSlot, true);
        }
    }
    lamps_.clear();
    auto bind = [&](const std::string& node, Light* light, float glow, float base, Color color) {
        Transform* t = findNode(node);
        if (!t)
            return;
        auto* r = t->gameObject()->getComponent<RendererComponent>();
        if (!r)
            return;
        Lamp l;
        l.material = r->material();
        l.light = light;
        l.glow = glow;
        l.base = base;
        l.color = color;
        lamps_.push_back(l);
    };
    // The lists are matched by index and may be shorter than lampNodes: a missing entry means no
    // light, a glow of 1 or white. A lamp without a light stays at its base level.
    for (size_t i = 0; i < lampNodes.size(); ++i) {
        Light* light = i < lampLights.size() ? lampLights[i].get() : nullptr;
        float glow = i < lampGlow.size() ? lampGlow[i] : 1.0f;
        bool tail = std::find(tailNodes.begin(), tailNodes.end(), lampNodes[i]) != tailNodes.end();
        Color color = i < lampColors.size() ? lampColors[i] : Color::white();
        bind(lampNodes[i], light, glow, tail ? tailGlow : 0.0f, color);
    }
}

void CarBodyRig::lateUpdate() {
    for (Lamp& l : lamps_) {
        float level = l.base;
        // The base is a floor, not an addition: with base 0.25, intensity 2 and glow 0.5 the level
        // is 1.0, and with the light off it falls back to 0.25.
        if (l.light && l.light->isActiveAndEnabled())
            level = std::max(level, l.light->intensity * l.glow);
        Color c(l.color.r * level, l.color.g * level, l.color.b * level, 1);
        if (l.writtenVersion == l.material->version() && std::memcmp(&c, &l.written, sizeof c) == 0)
            continue;
        l.material->setColor("_EmissionColor", c);
        l.written = c;
        // Read after setColor, so this lamp's own write is not taken for a change made by someone
        // else.
        l.writtenVersion = l.material->version();
    }
}

} // namespace vehicle
