#pragma once
// Palette pickers and their loaders: one palette index per car, for the body
// ("CarColor" + id) and for the underglow ("NeonColor" + id).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace paint {

// Body palette buttons: stores the index for the "CarID" car and recolours the "vehicle".
class ColorPicker : public eng::Component {
  public:
    std::vector<eng::Color> Colors;
    void SetColor(int id);
    static void reflect(eng::TypeBuilder<ColorPicker>& b);
};

// On the player car: applies the stored body palette entry when it starts.
class ColorLoader : public eng::Component {
  public:
    std::vector<eng::Color> Colors;
    eng::MaterialPtr mat;
    std::string CarID;
    void start() override;
    static void reflect(eng::TypeBuilder<ColorLoader>& b);
};

// Underglow palette buttons: stores the index and recolours the "Neon" object.
class NeonColorPicker : public eng::Component {
  public:
    std::vector<eng::Color> Colors;
    void SetColor(int id);
    static void reflect(eng::TypeBuilder<NeonColorPicker>& b);
};

// On the underglow object: applies the stored underglow palette entry when it starts.
class NeonColorLoader : public eng::Component {
  public:
    std::vector<eng::Color> Colors;
    eng::MaterialPtr mat;
    std::string CarID;
    void start() override;
    static void reflect(eng::TypeBuilder<NeonColorLoader>& b);
};

} // namespace paint
