#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace eng {
class AudioSource;
}
namespace garage {
class CarSelector;
}

namespace paint {

// The garage paint screen: edits the shown car's body, glass, underglow,
// plate and windscreen decal materials, pushes the sliders into them every
// frame and stores them per car on confirm.
class ChangeColor : public eng::Component {
  public:
    eng::Color Paint;
    std::vector<eng::MaterialPtr> Mat;
    float R = 0, G = 0, B = 0;
    float Glossiness = 0, Metallic = 0;
    std::vector<eng::TexturePtr> Livery;
    int SelectedLivery = 0;
    eng::Color Glass;
    std::vector<eng::MaterialPtr> GMat;
    float gR = 0, gG = 0, gB = 0, gA = 0;
    eng::Color Wheel1;
    std::vector<eng::MaterialPtr> w1Mat;
    float w1R = 0, w1G = 0, w1B = 0;
    eng::Color Wheel2;
    std::vector<eng::MaterialPtr> w2Mat;
    float w2R = 0, w2G = 0, w2B = 0;
    eng::Color neon;
    std::vector<eng::MaterialPtr> Nmat;
    float nR = 0, nG = 0, nB = 0;
    eng::Color Smoke;
    std::vector<eng::MaterialPtr> Smat;
    float sR = 0, sG = 0, sB = 0;
    eng::MaterialPtr PlateMaterial;
    std::vector<eng::TexturePtr> Plates;
    int PlateIndex = 0;
    std::vector<eng::Ref<eng::GameObject>> PlateTexts;
    std::string PlateTextValue = "STS";
    eng::MaterialPtr DecalMaterial;
    std::vector<eng::TexturePtr> Decals;
    int DecalsIndex = 0;
    eng::TexturePtr CompleteAlpha;
    eng::Ref<eng::AudioSource> AuSource;
    std::string ButtonSound, SprayLoadSound;
    eng::Ref<eng::GameObject> SectionText;
    int Section = 1;
    eng::Ref<eng::GameObject> BodySection, DetailsSection;
    eng::Ref<eng::GameObject> CarColorRed, CarColorGreen, CarColorBlue, CarGloss, CarMetal;
    eng::Ref<garage::CarSelector> CarSelectorScript;
    int CarSelected = 0;
    int PreviousCarSelected = 0;
    // The plate text input: shows the loaded car's text, so a confirm without
    // typing keeps it rather than writing the last car's text over it.
    eng::Ref<eng::GameObject> PlateTextInput;

    void SetR(float red) { R = red; }
    void SetG(float green) { G = green; }
    void SetB(float blue) { B = blue; }
    void SetGloss(float gloss) { Glossiness = gloss; }
    void SetMetal(float metall) { Metallic = metall; }
    void SetGlassR(float gRed) { gR = gRed; }
    void SetGlassG(float gGreen) { gG = gGreen; }
    void SetGlassB(float gBlue) { gB = gBlue; }
    void SetGlassA(float gAlpha) { gA = gAlpha; }
    void SetNeonR(float nRed) { nR = nRed; }
    void SetNeonG(float nGreen) { nG = nGreen; }
    void SetNeonB(float nBlue) { nB = nBlue; }
    // Applies and stores the livery choice at once.
    void SetLivery(int liv);
    void PlateNext();
    void PlatePrevious();
    void PlateText(std::string text);
    void decalNext();
    void decalPrevious();
    void NextSection();
    void PaintStart();
    void ConfirmColor();
    void LoadColor();
    void UpdateUI();

    void start() override;
    void update() override;
    static void reflect(eng::TypeBuilder<ChangeColor>& b);

  private:
    void applyPlate();
    void applyDecal();
    void showSection();
    eng::Material* carMaterial(const std::vector<eng::MaterialPtr>& list) const;
};

} // namespace paint
