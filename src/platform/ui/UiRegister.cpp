#include "platform/ui/UiRegister.h"

#include "platform/core/Registry.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerListener.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeshGlyphs.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/controls/TouchButton.h"
#include "platform/ui/controls/TouchSteering.h"

namespace eng {

namespace {
template <class C> TypeBuilder<C>& enabledField(TypeBuilder<C>& b) {
    return b.template property<bool>(
        "enabled", [](const C& c) { return c.enabled(); }, [](C& c, const bool& on) { c.setEnabled(on); });
}

template <class C> TypeBuilder<C>& selectableFields(TypeBuilder<C>& b) {
    b.template field<bool>("interactable", &C::interactable)
        .template field<Transition>("transition", &C::transition)
        .template field<Ref<Graphic>>("targetGraphic", &C::targetGraphic)
        .template field<Color>("normalColor", &C::normalColor)
        .template field<Color>("highlightedColor", &C::highlightedColor)
        .template field<Color>("pressedColor", &C::pressedColor)
        .template field<Color>("disabledColor", &C::disabledColor)
        .template field<float>("colorMultiplier", &C::colorMultiplier)
        .template field<float>("fadeDuration", &C::fadeDuration);
    return enabledField(b);
}

template <class C> TypeBuilder<C>& graphicFields(TypeBuilder<C>& b) {
    b.template field<Color>("color", &C::color).template field<bool>("raycastTarget", &C::raycastTarget);
    return enabledField(b);
}
} // namespace

void registerUi(Registry& r) {
    if (!r.once("ui"))
        return;
    r.add<RectTransform>("RectTransform")
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot);
    r.add<Canvas>("Canvas").field("sortingOrder", &Canvas::sortingOrder);
    r.add<CanvasScaler>("CanvasScaler")
        .field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("scaleFactor", &CanvasScaler::scaleFactor);
    {
        auto b = r.add<GraphicRaycaster>("GraphicRaycaster");
        enabledField(b);
    }
    r.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    r.add<RectMask2D>("RectMask2D");
    {
        auto b = r.add<UiImage>("Image");
        graphicFields(b)
            .field("sprite", &UiImage::sprite)
            .field("spriteRect", &UiImage::spriteRect)
            .field("type", &UiImage::type)
            .field("fillMethod", &UiImage::fillMethod)
            .field("fillAmount", &UiImage::fillAmount)
            .field("fillOrigin", &UiImage::fillOrigin)
            .field("fillClockwise", &UiImage::fillClockwise)
            .field("preserveAspect", &UiImage::preserveAspect)
            .field("fillCenter", &UiImage::fillCenter)
            .field("border", &UiImage::border)
            .op("SetSprite", &UiImage::SetSprite)
            .op("SetFillAmount", &UiImage::SetFillAmount);
    }
    {
        auto b = r.add<Text>("Text");
        graphicFields(b)
            .field("text", &Text::text)
            .field("font", &Text::font)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment)
            .field("bestFit", &Text::bestFit)
            .field("resizeTextMinSize", &Text::resizeTextMinSize)
            .field("resizeTextMaxSize", &Text::resizeTextMaxSize)
            .field("lineSpacing", &Text::lineSpacing)
            .field("supportRichText", &Text::supportRichText)
            .field("horizontalOverflow", &Text::horizontalOverflow)
            .field("verticalOverflow", &Text::verticalOverflow)
            .op("SetText", &Text::SetText);
    }
    {
        auto b = r.add<Button>("Button");
        selectableFields(b).field("onClick", &Button::onClick).op("Press", &Button::Press);
    }
    r.add<ToggleGroup>("ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    {
        auto b = r.add<Toggle>("Toggle");
        selectableFields(b)
            .field("isOn", &Toggle::isOn)
            .field("onValueChanged", &Toggle::onValueChanged)
            .field("graphic", &Toggle::graphic)
            .field("group", &Toggle::group)
            .op("SetIsOn", &Toggle::SetIsOn);
    }
    {
        auto b = r.add<Slider>("Slider");
        selectableFields(b)
            .field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("value", &Slider::value)
            .field("onValueChanged", &Slider::onValueChanged)
            .field("direction", &Slider::direction)
            .field("fillRect", &Slider::fillRect)
            .field("handleRect", &Slider::handleRect)
            .op("SetValue", &Slider::SetValue);
    }
    {
        auto b = r.add<Dropdown>("Dropdown");
        selectableFields(b)
            .field("options", &Dropdown::options)
            .field("value", &Dropdown::value)
            .field("onValueChanged", &Dropdown::onValueChanged)
            .field("captionText", &Dropdown::captionText)
            .field("listColor", &Dropdown::listColor)
            .field("itemTextColor", &Dropdown::itemTextColor)
            .op("SetValue", &Dropdown::SetValue)
            .op("Show", &Dropdown::Show)
            .op("Hide", &Dropdown::Hide)
            .op("AddOption", &Dropdown::AddOption)
            .op("ClearOptions", &Dropdown::ClearOptions);
    }
    r.add<DropdownItem>("DropdownItem")
        .field("owner", &DropdownItem::owner)
        .field("index", &DropdownItem::index);
    {
        auto b = r.add<InputField>("InputField");
        selectableFields(b)
            .field("text", &InputField::text)
            .field("contentType", &InputField::contentType)
            .field("characterLimit", &InputField::characterLimit)
            .field("onEndEdit", &InputField::onEndEdit)
            .field("onValueChanged", &InputField::onValueChanged)
            .field("textComponent", &InputField::textComponent)
            .field("placeholder", &InputField::placeholder)
            .op("SetText", &InputField::SetText)
            .op("ActivateInputField", &InputField::ActivateInputField)
            .op("DeactivateInputField", &InputField::DeactivateInputField);
    }
    r.add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    r.record<EventTriggerEntry>("EventTriggerEntry")
        .field("eventID", &EventTriggerEntry::eventID)
        .field("callback", &EventTriggerEntry::callback);
    r.add<EventTrigger>("EventTrigger").field("triggers", &EventTrigger::triggers);
    r.add<PointerListener>("PointerListener")
        .field("onClick", &PointerListener::onClick)
        .field("onDown", &PointerListener::onDown)
        .field("onEnter", &PointerListener::onEnter)
        .field("onExit", &PointerListener::onExit)
        .field("onUp", &PointerListener::onUp);

    r.add<TouchButton>("TouchButton")
        .field("keyCode", &TouchButton::keyCode)
        .field("axis", &TouchButton::axis)
        .field("axisValue", &TouchButton::axisValue)
        .field("pressedTint", &TouchButton::pressedTint)
        .field("targetGraphic", &TouchButton::targetGraphic);
    r.add<TouchPedal>("TouchPedal")
        .field<int>("keyCode", &TouchPedal::keyCode)
        .field<std::string>("axis", &TouchPedal::axis)
        .field<float>("axisValue", &TouchPedal::axisValue)
        .field<Color>("pressedTint", &TouchPedal::pressedTint)
        .field<Ref<Graphic>>("targetGraphic", &TouchPedal::targetGraphic)
        .field("analog", &TouchPedal::analog);
    r.add<TouchSteering>("TouchSteering")
        .field("axis", &TouchSteering::axis)
        .field("maxAngle", &TouchSteering::maxAngle)
        .field("returnSpeed", &TouchSteering::returnSpeed)
        .field("deadRadius", &TouchSteering::deadRadius);

    TextMesh::setGlyphBuilder(buildTextMeshGlyphs);
}

} // namespace eng
