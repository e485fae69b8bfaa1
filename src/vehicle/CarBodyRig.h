#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace eng {
class Light;
class RendererComponent;
class Transform;
} // namespace eng

namespace vehicle {

// Fits a car model to its rig: the model's wheels, kit wheel sets and rim
// sets and its steering wheel move under the objects the drive model turns,
// body-kit variants other than the stock parts are hidden (the car's loaders
// then show what is fitted), and the lamp meshes glow with their lights.
class CarBodyRig : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Transform>> wheelSlots;
    std::vector<std::string> wheelNodes{"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    eng::Ref<eng::Transform> steeringSlot;
    std::string steeringNode = "SteeringWheel";
    bool stockPartsOnly = true;
    // Lamp meshes by node name, each lit by a light (or by its object being active).
    std::vector<std::string> lampNodes;
    std::vector<eng::Ref<eng::Light>> lampLights;
    std::vector<float> lampGlow;        // emission at full light
    std::vector<eng::Color> lampColors; // emission colour (white when missing)
    float tailGlow = 0.25f;             // rear lamps with the lights off
    std::vector<std::string> tailNodes{"Lamp_Brake_L", "Lamp_Brake_R"};
    // Parts on or inside the body: its own shadow covers theirs, so they
    // stay out of the shadow map (a third of a car's shadow draws).
    std::vector<std::string> shadowlessNodes{"Lamp_Head_L",
                                             "Lamp_Head_R",
                                             "Lamp_Indicator_FL",
                                             "Lamp_Indicator_FR",
                                             "Lamp_Indicator_RL",
                                             "Lamp_Indicator_RR",
                                             "Lamp_Brake_L",
                                             "Lamp_Brake_R",
                                             "Lamp_Reverse_L",
                                             "Lamp_Reverse_R",
                                             "Plate_Front",
                                             "Plate_Rear",
                                             "Plate Text Front",
                                             "Plate Text Rear",
                                             "Exhaust",
                                             "Interior",
                                             "SteeringWheel",
                                             "Trim",
                                             "Glass",
                                             "WindshieldDecal",
                                             "Underglow"};

    void awake() override;
    void start() override;
    void lateUpdate() override;
    // Moves the wheels (stock, kit sets, rim sets) into the slots and hides the
    // variants; once per car, from its creation on.
    void fit();

    static void reflect(eng::TypeBuilder<CarBodyRig>& b);

  private:
    struct Lamp {
        eng::MaterialPtr material;
        eng::Ref<eng::Light> light;
        float glow = 1;
        float base = 0;
        eng::Color color = eng::Color::white();
        // What this lamp last wrote and the material's version just after:
        // an unchanged glow on an untouched material is not written again.
        eng::Color written;
        uint32_t writtenVersion = 0;
    };
    eng::Transform* findNode(const std::string& name) const;
    std::vector<Lamp> lamps_;
    bool fitted_ = false;
};

} // namespace vehicle
