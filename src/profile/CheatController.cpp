/*
 * Runs a hidden text console that is polled on every update. An update first settles whether the
 * console is open, then copies the input field into Cheat and, on Return, lets CheckCode compare
 * that copy with the codes. Enabled and CanvasEnabled track the console and the menu canvas
 * separately.
 */
#include "profile/CheatController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void CheatController::reflect(eng::TypeBuilder<CheatController>& b) {
    ENG_FIELD(b, CheatUI);
    ENG_FIELD(b, Enabled);
    ENG_FIELD(b, Cheat).runtime();
    ENG_FIELD(b, CheatField);
    ENG_FIELD(b, CodeAddMoney);
    ENG_FIELD(b, moneyToAdd).nonNegative();
    ENG_FIELD(b, PlayerMoney);
    ENG_FIELD(b, CodeEraseMemory);
    ENG_FIELD(b, CodeToggleMenu);
    ENG_FIELD(b, MenuCanvas);
    ENG_FIELD(b, CanvasEnabled).runtime();
}

void CheatController::update() {
    bool chord = eng::InputApi::getKey(eng::KeyCode::LeftControl) &&
                 eng::InputApi::getKeyDown(eng::KeyCode::Backslash);
    if (chord)
        Enabled = !Enabled;
    setActive(CheatUI.get(), Enabled);
    // Emptied before the read below, so a closed console hands no leftover text to CheckCode.
    if (!Enabled)
        UiFields::setInputText(CheatField.get(), "");
    Cheat = UiFields::inputText(CheatField.get());
    if (eng::InputApi::getKeyDown(eng::KeyCode::Return))
        CheckCode();
    if (!CanvasEnabled && chord) {
        setActive(MenuCanvas.get(), true);
        CanvasEnabled = true;
    }
}

// CheatUI itself goes inactive on the next update, which applies Enabled.
void CheatController::close() {
    Enabled = false;
    UiFields::setInputText(CheatField.get(), "");
}

void CheatController::CheckCode() {
    if (Cheat == kTestPhrase) {
        UiFields::setInputText(CheatField.get(), "Ok, This Works.");
    } else if (Cheat == CodeAddMoney) {
        addTo(keys::Money(), moneyToAdd);
        close();
    } else if (Cheat == CodeEraseMemory) {
        clearAll();
        close();
    } else if (Cheat == CodeToggleMenu) {
        CanvasEnabled = !CanvasEnabled;
        setActive(MenuCanvas.get(), CanvasEnabled);
    } else {
        // In an open console the reply becomes the field's text, so pressing Return again without
        // editing compares "Not Lucky :(" with the codes.
        UiFields::setInputText(CheatField.get(), "Not Lucky :(");
    }
}

} // namespace profile
