#pragma once
#include <string>

#include "platform/core/Component.h"

namespace profile {

// A hidden console on Left Control + Backslash that takes a few fixed codes.
class CheatController : public eng::Component {
  public:
    eng::Ref<eng::GameObject> CheatUI;
    bool Enabled = false;
    std::string Cheat;
    eng::Ref<eng::GameObject> CheatField;
    std::string CodeAddMoney = "RainOfGoldXY";
    int moneyToAdd = 5000;
    int PlayerMoney = 0;
    std::string CodeEraseMemory = "WipeAllMyRecordsNo";
    std::string CodeToggleMenu = "SnapShotView";
    eng::Ref<eng::GameObject> MenuCanvas;
    bool CanvasEnabled = false;

    void update() override;
    // Compares the entered text against the codes and acts.
    void CheckCode();

    static constexpr const char* kTestPhrase = "TestPhrase ;)";

    static void reflect(eng::TypeBuilder<CheatController>& b);

  private:
    void close();
};

} // namespace profile
