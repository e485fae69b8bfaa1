#pragma once
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace eng {

class Text;
class Graphic;

enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
};

// A text entry. A click focuses it (and asks the platform for text entry,
// which shows the on-screen keyboard on a phone); typed text arrives through
// the input layer's text of the frame. Return, a press elsewhere or
// deactivation end the edit and run onEndEdit with the text; Escape puts
// the text back as it was and ends the edit too.
class InputField : public Selectable {
  public:
    std::string text;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0; // 0: no limit
    EventList onEndEdit;
    EventList onValueChanged;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    // Sets the text through the content rules and the limit.
    void setText(const std::string& s);
    void SetText(std::string s) { setText(s); }
    void ActivateInputField();
    void DeactivateInputField();
    bool isFocused() const { return focused_; }
    // Appends typed text as the field would accept it.
    void insert(const std::string& typed);
    void backspace();

    // The platform's text entry (SDL text input); tests replace it.
    static std::function<void(bool on)> textEntryHook;

    void start() override;
    void update() override;
    void onDisable() override;
    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClickBit; }
    void onPointerClick(PointerEventData&) override;
    void onDeselect() override;

    static void reflect(TypeBuilder<InputField>& b);

  private:
    bool accept(uint32_t cp, const std::string& current) const;
    void endEdit();
    void refresh();
    bool focused_ = false;
    std::string original_;
    std::string shown_ = "\x01";
};

} // namespace eng
