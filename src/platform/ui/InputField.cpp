/*
 * Edits UTF-8 text: typed characters pass the rules of the content type and the limit in insert,
 * land in text, and refresh copies the result to the display component. update polls the frame's
 * input only while focused_ is set, and picks up direct writes to text by comparing it with
 * shown_. A click starts an edit through ActivateInputField; Return, Escape, deselection and
 * disabling all finish it through endEdit, where focused_ makes sure that onEndEdit runs once per
 * edit.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/Utf8.h"

#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/ControlFields.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void InputField::reflect(TypeBuilder<InputField>& b) {
    selectableFields(b);
    ENG_FIELD(b, text);
    ENG_FIELD(b, contentType);
    ENG_FIELD(b, characterLimit);
    ENG_FIELD(b, onEndEdit);
    ENG_FIELD(b, onValueChanged);
    ENG_FIELD(b, textComponent);
    ENG_FIELD(b, placeholder);
    ENG_OP(b, SetText);
    ENG_OP(b, ActivateInputField);
    ENG_OP(b, DeactivateInputField);
}

// The platform back end shows and hides the on-screen keyboard.
std::function<void(bool)> InputField::textEntryHook;

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts as one.
size_t codepointCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isDigit(uint32_t cp) {
    return cp >= '0' && cp <= '9';
}
bool isLetter(uint32_t cp) {
    return (cp < 0x80 && std::isalpha(int(cp))) || cp >= 0xC0;
}
} // namespace

// Tests one character against cur, the text built so far, so a rule can depend on place: for
// DecimalNumber, "-1.5.2" comes out as "-1.52" because the second dot finds one already there.
// Control characters such as a newline are refused whatever the content type.
bool InputField::accept(uint32_t cp, const std::string& cur) const {
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD)
        return false;
    switch (contentType) {
    case ContentType::IntegerNumber:
        return isDigit(cp) || (cp == '-' && cur.empty());
    case ContentType::DecimalNumber:
        return isDigit(cp) || (cp == '-' && cur.empty()) || (cp == '.' && cur.find('.') == std::string::npos);
    case ContentType::Pin:
        return isDigit(cp);
    case ContentType::Alphanumeric:
        return isDigit(cp) || isLetter(cp);
    case ContentType::Name:
        if (cp == ' ')
            return !cur.empty() && cur.back() != ' ';
        return isLetter(cp) || cp == '\'';
    case ContentType::EmailAddress:
        return isDigit(cp) || isLetter(cp) ||
               std::string("@.-_+!#$%&'*/=?^`{|}~").find(char(cp)) != std::string::npos;
    default:
        return true;
    }
}

// Works on a copy, so one call gives at most one refresh and one onValueChanged. The limit counts
// code points, not bytes, and refused characters don't use it up: with a limit of 3, "ab" plus
// "cd" gives "abc".
void InputField::insert(const std::string& typed) {
    std::string next = text;
    size_t count = codepointCount(next);
    for (size_t i = 0; i < typed.size();) {
        uint32_t cp = nextCodepoint(typed, i);
        if (characterLimit > 0 && count >= size_t(characterLimit))
            break;
        if (!accept(cp, next))
            continue;
        if (contentType == ContentType::Name && cp < 0x80 && std::isalpha(int(cp))) {
            // Words start with a capital, the rest is lower case.
            const bool wordStart = next.empty() || next.back() == ' ';
            cp = uint32_t(wordStart ? std::toupper(int(cp)) : std::tolower(int(cp)));
        }
        appendUtf8(next, cp);
        ++count;
    }
    if (next != text) {
        text = next;
        refresh();
        onValueChanged.invoke(text);
    }
}

void InputField::backspace() {
    if (text.empty())
        return;
    // Steps back over continuation bytes to the lead byte, so a whole character goes: for "aé",
    // bytes 61 C3 A9, i moves from 2 to 1 and "a" is left.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    text.erase(i);
    refresh();
    onValueChanged.invoke(text);
}

void InputField::setText(const std::string& s) {
    const std::string before = text;
    text.clear();
    insert(s);
    // insert refreshes only when it has added something, so a text that ends up empty is shown
    // from here.
    if (text != before)
        refresh();
}

void InputField::start() {
    Selectable::start();
    if (!textComponent) {
        for (Text* t : gameObject()->getComponentsInChildren<Text>(true))
            if (t->gameObject() != (placeholder ? placeholder->gameObject() : nullptr)) {
                textComponent = t;
                break;
            }
    }
    refresh();
}

void InputField::refresh() {
    shown_ = text;
    if (Text* t = textComponent.get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            t->text = std::string(codepointCount(text), '*');
        } else {
            t->text = text;
        }
        t->supportRichText = false;
    }
    if (Graphic* p = placeholder.get())
        p->setEnabled(text.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !isInteractable())
        return;
    focused_ = true;
    original_ = text;
    if (textEntryHook)
        textEntryHook(true);
    UiSystem::of(world()).setSelected(gameObject());
}

void InputField::endEdit() {
    if (!focused_)
        return;
    focused_ = false;
    if (textEntryHook)
        textEntryHook(false);
    onEndEdit.invoke(text);
}

void InputField::DeactivateInputField() {
    // This comes first and clears focused_, so an onDeselect brought on by clearing the selection
    // finds no edit to end.
    endEdit();
    if (auto* s = world().getSystem<UiSystem>(); s && s->selected() == gameObject())
        s->setSelected(nullptr);
}

void InputField::onDeselect() {
    endEdit();
}

void InputField::onDisable() {
    Selectable::onDisable();
    endEdit();
}

void InputField::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    ActivateInputField();
}

void InputField::update() {
    Selectable::update();
    if (shown_ != text)
        refresh();
    if (!focused_)
        return;
    Input& in = world().input();
    if (in.getKeyDown(KeyCode::Escape)) {
        // Put back before the edit ends, so onEndEdit receives the original text; onValueChanged
        // is not run.
        text = original_;
        refresh();
        DeactivateInputField();
        return;
    }
    // Text goes in before Return is looked at, so characters typed in the same frame are part of
    // what onEndEdit gets.
    if (!in.textThisFrame().empty())
        insert(in.textThisFrame());
    if (in.getKeyDown(KeyCode::Backspace))
        backspace();
    if (in.getKeyDown(KeyCode::Return))
        DeactivateInputField();
}

} // namespace eng
