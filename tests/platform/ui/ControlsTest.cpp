/*
 * Drives the slider, toggle, dropdown and text field on a canvas with pointer events, clicks and
 * typed text, then checks their values, the events they send and their place on screen. Tests
 * build objects with element() and with<>(), and where events matter they pass one to record() and
 * compare the collected JSON values in order. Element positions are offsets from the screen centre
 * at (640, 360) with y pointing up, so a toggle placed at x = -100 is tapped at 540. InputUi adds
 * a ready text field and helpers that run frames after each input.
 */
#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiImage.h"

using namespace eng;

namespace {

// Collects the values sent by recorded events in order of arrival. Events from different controls
// would land in the same list with nothing to tell them apart, so each test records a single
// control.
struct ControlsUi : uitest::UiFixture {
    std::vector<nlohmann::json> events;
    // The listener holds a pointer to this fixture, so the event must not fire after the fixture
    // is gone.
    void record(EventList& e) {
        e.addListener([this](const nlohmann::json& v) { events.push_back(v); });
    }
};

TEST_F(ControlsUi, SliderClampsRoundsAndNotifiesOnChangeOnly) {
    GameObject* go = element("Volume", {0, 0}, {400, 40});
    with<UiImage>(go);
    auto* s = with<Slider>(go);
    s->minValue = 0;
    s->maxValue = 10;
    record(s->onValueChanged);
    // Each step sets a value, with or without whole numbers, and names the value expected
    // afterwards. Results are held to 0..10, so -3 becomes 0 and 99 becomes 10, while 6.6 rounds
    // to 7.
    struct Step {
        float set;
        bool whole;
        float value;
    } steps[] = {
        {4.25f, false, 4.25f}, {4.25f, false, 4.25f}, {-3, false, 0}, {99, false, 10}, {6.6f, true, 7}};
    for (const Step& st : steps) {
        s->wholeNumbers = st.whole;
        s->setValue(st.set);
        EXPECT_FLOAT_EQ(s->value, st.value) << "set " << st.set;
    }
    // 4.25 (once: the repeat changes nothing), 0, 10, 7.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FLOAT_EQ(events[1].get<float>(), 0);
    EXPECT_FLOAT_EQ(events[3].get<float>(), 7);
    // A silent set still changes the value: 3 on a range of 0 to 10 reads back as 0.3, while the
    // event count stays at 4.
    s->setValueWithoutNotify(3);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_NEAR(s->normalizedValue(), 0.3f, 1e-6);
}

TEST_F(ControlsUi, SliderFollowsThePointerAndMovesItsFillAndHandle) {
    GameObject* go = element("Slider", {0, 0}, {400, 40});
    auto* s = with<Slider>(go);
    GameObject* area = element("Fill Area", {0, 0}, {0, 0}, go);
    auto* art = area->getComponent<RectTransform>();
    // Anchors stretched from corner to corner with zero extra size make the area as wide as the
    // slider, so the fill can be measured against 400.
    art->anchorMin = {0, 0};
    art->anchorMax = {1, 1};
    GameObject* fill = element("Fill", {0, 0}, {0, 0}, area);
    with<UiImage>(fill);
    auto* fillRt = fill->getComponent<RectTransform>();
    fillRt->anchorMin = {0, 0};
    s->fillRect = fillRt;
    with<UiImage>(go);
    s->minValue = 10;
    s->maxValue = 20;
    s->wholeNumbers = true;
    record(s->onValueChanged);
    frames(1);
    // The track runs from x = 440 to 840.
    ui().pointerDown(1, {540, 360});
    EXPECT_FLOAT_EQ(s->value, 13); // a quarter along: 12.5, rounded half up
    // x = 800 is 0.9 of the way along, which gives 19. The next move goes far past the right end
    // while the pointer is held, and the value stops at 20.
    ui().pointerMove(1, {800, 370});
    ui().pointerMove(1, {2000, 370});
    ui().pointerUp(1, {2000, 370});
    EXPECT_FLOAT_EQ(s->value, 20);
    EXPECT_NEAR(fillRt->screenBounds().width, 400, 1e-3);
    // 15 lies halfway between 10 and 20, so the fill covers half of the 400.
    s->setValue(15);
    EXPECT_NEAR(fillRt->screenBounds().width, 200, 1e-3);
    EXPECT_EQ(events.size(), 4u); // 13, 19, 20, 15
    s->interactable = false;
    // x = 450 would give 10.25, rounded to 10, so a value still at 15 shows that the press was
    // ignored.
    ui().pointerDown(1, {450, 360});
    ui().pointerUp(1, {450, 360});
    EXPECT_FLOAT_EQ(s->value, 15);
}

TEST_F(ControlsUi, ToggleFlipsOnClickAndAGroupKeepsOneOn) {
    // The check mark is a child object whose image serves as the toggle's graphic; it is enabled
    // while the toggle is on and disabled while it is off.
    auto makeToggle = [&](const char* name, float x) {
        GameObject* go = element(name, {x, 0}, {60, 60});
        with<UiImage>(go);
        GameObject* check = element("Check", {0, 0}, {40, 40}, go);
        auto* t = with<Toggle>(go);
        t->graphic = with<UiImage>(check);
        return t;
    };
    Toggle* a = makeToggle("A", -100);
    Toggle* b = makeToggle("B", 100);
    // Written straight to the fields before record() is called, so the setup leaves nothing in the
    // event list.
    a->isOn = false;
    b->isOn = false;
    record(a->onValueChanged);
    frames(1);
    EXPECT_FALSE(a->graphic->enabled());
    tap({540, 360});
    EXPECT_TRUE(a->isOn);
    EXPECT_TRUE(a->graphic->enabled());
    tap({540, 360});
    EXPECT_FALSE(a->isOn);
    EXPECT_EQ(events, (std::vector<nlohmann::json>{true, false}));

    GameObject* g = world.createObject("Group");
    auto* group = g->addComponent<ToggleGroup>();
    a->group = group;
    b->group = group;
    a->setIsOn(true);
    // B is centred at x = 640 + 100. Turning it on makes the group switch A off, although A itself
    // was not touched.
    tap({740, 360});
    EXPECT_TRUE(b->isOn);
    EXPECT_FALSE(a->isOn);
    // The last one on stays on unless the group allows none.
    tap({740, 360});
    EXPECT_TRUE(b->isOn);
    group->allowSwitchOff = true;
    tap({740, 360});
    EXPECT_FALSE(b->isOn);
}

// The chosen row of a dark list with white text stays readable, whatever
// colour the row is highlighted in.
TEST_F(ControlsUi, DropdownChosenItemTextStandsOutOnItsRow) {
    // The list, item text and highlight colours of each case, then the colour expected on the
    // chosen row. White on the pale blue row turns black, white on the stronger blue stays, and
    // dark text on the dark blue row turns white.
    struct Case {
        Color list, text, highlight, expect;
    } cases[] = {
        {{0.18f, 0.2f, 0.26f, 1}, Color::white(), {0.8f, 0.87f, 1, 1}, Color(0, 0, 0, 1)},
        {{0.18f, 0.2f, 0.26f, 1}, Color::white(), {0.2f, 0.4f, 0.8f, 1}, Color::white()},
        {{0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.05f, 0.05f, 0.3f, 1}, Color::white()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Earlier dropdowns stay in the scene, so every round needs its own name for findPath to
        // reach the right list. The trace above reads n before it is incremented and so matches
        // the name's suffix.
        std::string name = "Pick" + std::to_string(n++);
        GameObject* go = element(name, {0, 300}, {300, 50});
        with<UiImage>(go);
        auto* d = with<Dropdown>(go);
        d->options = {"1280x720", "2400x1080"};
        d->value = 1;
        d->listColor = c.list;
        d->itemTextColor = c.text;
        d->highlightColor = c.highlight;
        frames(1);
        d->Show();
        // value is 1, so Item 1 is the chosen row. The list hangs directly under the canvas and is
        // named after the control.
        GameObject* chosen = world.findPath("Canvas/" + name + " List/Panel/Item 1/Label");
        GameObject* other = world.findPath("Canvas/" + name + " List/Panel/Item 0/Label");
        ASSERT_TRUE(chosen && other);
        EXPECT_EQ(chosen->getComponent<Text>()->color, c.expect);
        EXPECT_EQ(other->getComponent<Text>()->color, c.text) << "the other rows keep the item colour";
        d->Hide();
        frames(1);
    }
}

TEST_F(ControlsUi, DropdownOpensAListAndPicksByClick) {
    GameObject* go = element("Quality", {0, 100}, {300, 50});
    with<UiImage>(go);
    GameObject* caption = element("Label", {0, 0}, {300, 50}, go);
    auto* d = with<Dropdown>(go);
    d->captionText = with<Text>(caption);
    d->options = {"Low", "Medium", "High"};
    d->value = 1;
    record(d->onValueChanged);
    frames(1);
    EXPECT_EQ(d->captionText->text, "Medium");
    std::string why;
    ASSERT_TRUE(ui().click(*go, why)) << why;
    ASSERT_TRUE(d->isExpanded());
    // The control spans y 435 to 485, so its list starts at 435. Item 2 follows two rows that take
    // up 100 together, which puts its top at 335.
    GameObject* item = world.findPath("Canvas/Quality List/Panel/Item 2");
    ASSERT_TRUE(item);
    // The list opens just below the control.
    EXPECT_NEAR(item->getComponent<RectTransform>()->screenBounds().yMax(), 435 - 100, 1e-3);
    frames(1);
    ASSERT_TRUE(ui().click(*item, why)) << why;
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(d->captionText->text, "High");
    // A click outside the open list closes it without a change.
    ASSERT_TRUE(ui().click(*go, why)) << why;
    frames(1);
    tap({20, 20});
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value, 2);
    // Out-of-range values are held to the options. 7 becomes 2, which is already chosen and sends
    // nothing; -1 becomes 0 and does send. With the earlier click that makes 2, then 0.
    d->setValue(7);
    EXPECT_EQ(d->value, 2);
    d->setValue(-1);
    EXPECT_EQ(d->value, 0);
    EXPECT_EQ(events, (std::vector<nlohmann::json>{2, 0}));
    // The list object is gone from the world once a frame has passed after closing.
    frames(1);
    EXPECT_FALSE(world.findPath("Canvas/Quality List"));
}

struct InputUi : ControlsUi {
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<bool> entry;
    InputUi() {
        // The hook is static and captures this fixture, so the destructor has to clear it or a
        // later field would call into a destroyed object.
        InputField::textEntryHook = [this](bool on) { entry.push_back(on); };
        GameObject* go = element("Age", {0, 0}, {300, 50});
        with<UiImage>(go);
        label = with<Text>(element("Text", {0, 0}, {280, 40}, go));
        field = with<InputField>(go);
        field->textComponent = label;
        record(field->onEndEdit);
        frames(1);
    }
    ~InputUi() override { InputField::textEntryHook = nullptr; }
    void type(const std::string& s) {
        world.input().addText(s);
        frames(1);
    }
    // One frame with the key down and one with it up, so the next call counts as a fresh press.
    void key(int code) {
        world.input().setKey(code, true);
        frames(1);
        world.input().setKey(code, false);
        frames(1);
    }
};

TEST_F(InputUi, ContentTypesFilterTypedText) {
    // A limit of 0 means no limit. A minus sign passes only at the start and a second decimal
    // point is dropped. Name removes leading and doubled spaces, corrects the letter case and
    // drops digits. The accented text keeps five characters in six bytes, so the limit counts
    // characters, not bytes.
    struct Case {
        ContentType type;
        int limit;
        const char* typed;
        const char* result;
    } cases[] = {
        {ContentType::IntegerNumber, 0, "-12a3-4", "-1234"},
        {ContentType::IntegerNumber, 3, "98765", "987"},
        {ContentType::Standard, 5, "h\xC3\xA9llo world", "h\xC3\xA9llo"},
        {ContentType::Name, 0, "  aNN  leE9", "Ann Lee"},
        {ContentType::DecimalNumber, 0, "1.5.2x", "1.52"},
        {ContentType::Pin, 0, "12ab34", "1234"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // insert() adds to what is there, so the text is emptied between cases.
        field->setText("");
        field->insert(c.typed);
        EXPECT_EQ(field->text, c.result) << "typed " << c.typed;
    }
}

TEST_F(InputUi, ClickFocusesTypingEditsAndReturnEnds) {
    field->contentType = ContentType::IntegerNumber;
    field->characterLimit = 3;
    type("12");
    EXPECT_EQ(field->text, "") << "not focused yet";
    std::string why;
    ASSERT_TRUE(ui().click(*field->gameObject(), why)) << why;
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(entry, std::vector<bool>{true});
    // The x is filtered out, leaving 12; of the following 34 only the 3 fits within the limit of
    // 3.
    type("1x2");
    type("34");
    EXPECT_EQ(field->text, "123");
    EXPECT_EQ(label->text, "123");
    key(KeyCode::Backspace);
    EXPECT_EQ(field->text, "12");
    // Return ends the edit, which sends one event with the final text rather than one per
    // keystroke, and reports the end of text entry to the hook.
    key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(entry, (std::vector<bool>{true, false}));
    EXPECT_EQ(events, std::vector<nlohmann::json>{"12"});
}

TEST_F(InputUi, EscapeRestoresAndPressElsewhereEnds) {
    field->setText("40");
    std::string why;
    ASSERT_TRUE(ui().click(*field->gameObject(), why)) << why;
    type("5");
    EXPECT_EQ(field->text, "405");
    // Escape puts back the text from before the edit and still sends the end event, carrying the
    // restored 40 and not 405.
    key(KeyCode::Escape);
    EXPECT_EQ(field->text, "40");
    EXPECT_EQ(events, std::vector<nlohmann::json>{"40"});
    ASSERT_TRUE(ui().click(*field->gameObject(), why)) << why;
    type("1");
    // A press outside the field ends the edit but keeps what was typed, so 401 is sent.
    tap({20, 20});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events, (std::vector<nlohmann::json>{"40", "401"}));
}

} // namespace
