/*
 * Builds small form controls out of plain rectangles, images and labels, then adds the engine
 * widget to the control's root object and wires the parts to it. Each builder returns the widget,
 * so the caller can read it or set its state. Colours come from the current theme at the time of
 * building. A switch also gets a SwitchLook, which copies the toggle's state to its "on" layer
 * every frame, and a dropdown gets a row template for its open list.
 */
#include "app/demo/DemoWidgets.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/DropdownItem.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Toggle.h"
#include "game/look/UiKit.h"

namespace App::Demo {

using Engine::Ref;

namespace {

// The track's height also sets how far the knob moves; with a 22 unit knob in a 28 unit track, 3
// units stay free around the knob at either end.
constexpr Engine::Vector2 kTrack{48.0f, 28.0f};
constexpr float kKnob = 22.0f;

// Shows a switch's "on" layer (accent track, knob on the right) exactly while the toggle is on; a
// toggle's own graphic would leave the layer's knob behind.
class SwitchLook : public Engine::Behaviour {
public:
    Ref<Engine::Toggle> toggle;
    Ref<Engine::GameObject> onLayer;

protected:
    void Start() override { Show(); }
    void LateUpdate() override { Show(); }

private:
    // Polling the toggle also catches changes made with SetIsOnWithoutNotify, which raise no event
    // to listen for. SetActive is called only when the two states differ, and nothing happens
    // until both references are set.
    void Show() {
        if (toggle && onLayer && onLayer->IsActiveSelf() != toggle->IsOn())
            onLayer->SetActive(toggle->IsOn());
    }
};

// A row of an open dropdown: a card-coloured row, the option's text in ink and a check mark on the
// right while it is the chosen one.
Engine::Template<Engine::DropdownItem> DropdownRow() {
    return Engine::Template<Engine::DropdownItem>("DemoDropdownRow", [](Engine::GameObject& root) {
        Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
        Ref<Engine::Image> back = UiKit::AddImage(*rect, "ui/panel", "card");
        Ref<Engine::DropdownItem> item = root.AddComponent<Engine::DropdownItem>();
        item->toggle = root.AddComponent<Engine::Toggle>();
        item->toggle->SetTargetGraphic(back.Get());
        item->toggle->SetColors(Theme::Current()->ColorBlockOf("card"));
        // Anchored to the middle of the row's right edge: the centre lies 18 units in and the mark
        // is 16 wide, so it covers the strip from 26 to 10 units off the edge.
        Ref<Engine::RectTransform> check =
            UiKit::Rect(*rect, "Check", {1.0f, 0.5f}, {1.0f, 0.5f}, {-18.0f, 0.0f}, {16.0f, 16.0f});
        Ref<Engine::Image> mark = UiKit::AddImage(*check, "ui/check", "accent");
        mark->SetRaycastTarget(false);
        // As the toggle's graphic, the mark is shown and hidden by the toggle itself, at once
        // because the transition is None.
        item->toggle->SetGraphic(mark.Get());
        item->toggle->SetToggleTransition(Engine::Toggle::ToggleTransition::None);
        // Stretched over the row but 36 units narrower and moved 8 to the left, which leaves 10
        // units on the left and 26 on the right, just where the check mark begins.
        Ref<Engine::RectTransform> labelRect =
            UiKit::Rect(*rect, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {-8.0f, 0.0f}, {-36.0f, 0.0f});
        item->text = UiKit::AddLabel(*labelRect, "", "body", "ink", Engine::TextAnchor::MiddleLeft);
        return item;
    });
}

}  // namespace

Ref<Engine::Toggle> DemoWidgets::Switch(Engine::Transform& parent, std::string name,
                                        Engine::Vector2 position) {
    Ref<Engine::RectTransform> track = UiKit::Centered(parent, std::move(name), position, kTrack);
    Ref<Engine::Image> off = UiKit::AddImage(*track, "ui/panel", "switchOff");
    // Half of 48 - 28 gives 10, so the knob's centre sits at -10 while off and at 10 while on.
    const float knobX = (kTrack.x - kTrack.y) / 2.0f;
    UiKit::AddImage(*UiKit::Centered(*track, "KnobOff", {-knobX, 0.0f}, {kKnob, kKnob}), "ui/circle", "card")
        ->SetRaycastTarget(false);
    // This layer is added after the off knob, so it is drawn over it and its full-size track hides
    // the off look. Its images take no pointer hits, which leaves presses to the track image
    // below.
    Ref<Engine::RectTransform> onLayer = UiKit::Stretch(*track, "On");
    Ref<Engine::Image> on = UiKit::AddImage(*onLayer, "ui/panel", "accent");
    on->SetRaycastTarget(false);
    UiKit::AddImage(*UiKit::Centered(*onLayer, "KnobOn", {knobX, 0.0f}, {kKnob, kKnob}), "ui/circle", "card")
        ->SetRaycastTarget(false);
    Ref<Engine::Toggle> toggle = track->GetGameObject().AddComponent<Engine::Toggle>();
    toggle->SetTargetGraphic(off.Get());
    toggle->SetColors(Theme::Current()->ColorBlockOf("card"));
    toggle->SetIsOnWithoutNotify(false);
    Ref<SwitchLook> look = track->GetGameObject().AddComponent<SwitchLook>();
    look->toggle = toggle;
    look->onLayer = Ref<Engine::GameObject>(&onLayer->GetGameObject());
    // Matches the off state set above, so the switch looks right even before SwitchLook first
    // runs.
    onLayer->GetGameObject().SetActive(false);
    return toggle;
}

Ref<Engine::Toggle> DemoWidgets::SwitchRow(Engine::Transform& parent, std::string name, std::string label,
                                           Engine::Vector2 position, float width, float height) {
    Ref<Engine::RectTransform> row = UiKit::Centered(parent, std::move(name), position, {width, height});
    // The label gives up the switch's 48 units plus a gap of 12 on the right and keeps its left
    // edge on the row's. In a row 111 wide it is 51 wide, and the switch is centred at 31.5 so
    // that it ends at the row's right edge, 55.5.
    Ref<Engine::RectTransform> labelRect =
        UiKit::Rect(*row, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, {-kTrack.x / 2.0f - 6.0f, 0.0f},
                    {-kTrack.x - 12.0f, 0.0f});
    UiKit::AddLabel(*labelRect, std::move(label), "body", "ink", Engine::TextAnchor::MiddleLeft);
    return Switch(*row, "Switch", {width / 2.0f - kTrack.x / 2.0f, 0.0f});
}

Ref<Engine::InputField> DemoWidgets::Field(Engine::Transform& parent, std::string name,
                                           std::string placeholder, Engine::Vector2 position,
                                           Engine::Vector2 size) {
    Ref<Engine::RectTransform> rect = UiKit::Centered(parent, std::move(name), position, size);
    Ref<Engine::Image> back = UiKit::AddImage(*rect, "ui/panel", "field");
    Ref<Engine::RectTransform> textRect = UiKit::Stretch(*rect, "Text", 0.0f);
    // Takes 10 units off each side. The placeholder below uses the same inset, so typed text
    // starts where the hint did.
    textRect->SetSizeDelta({-20.0f, 0.0f});
    Ref<Engine::Text> text = UiKit::AddLabel(*textRect, "", "body", "ink", Engine::TextAnchor::MiddleLeft);
    Ref<Engine::RectTransform> hintRect = UiKit::Stretch(*rect, "Placeholder", 0.0f);
    hintRect->SetSizeDelta({-20.0f, 0.0f});
    Ref<Engine::Text> hint = UiKit::AddLabel(*hintRect, std::move(placeholder), "body", "inkMuted",
                                             Engine::TextAnchor::MiddleLeft);
    Ref<Engine::InputField> field = rect->GetGameObject().AddComponent<Engine::InputField>();
    field->SetTargetGraphic(back.Get());
    field->SetColors(Theme::Current()->ColorBlockOf("card"));
    field->SetTextComponent(text.Get());
    field->SetPlaceholder(hint.Get());
    field->SetCharacterLimit(16);
    return field;
}

Ref<Engine::Dropdown> DemoWidgets::Choice(Engine::Transform& parent, std::string name,
                                          const std::vector<std::string>& options, Engine::Vector2 position,
                                          Engine::Vector2 size) {
    Ref<Engine::RectTransform> rect = UiKit::Centered(parent, std::move(name), position, size);
    Ref<Engine::Image> back = UiKit::AddImage(*rect, "ui/panel", "field");
    Ref<Engine::RectTransform> captionRect = UiKit::Stretch(*rect, "Caption", 0.0f);
    captionRect->SetSizeDelta({-20.0f, 0.0f});
    Ref<Engine::Text> caption =
        UiKit::AddLabel(*captionRect, "", "body", "ink", Engine::TextAnchor::MiddleLeft);
    Ref<Engine::RectTransform> arrowRect =
        UiKit::Rect(*rect, "Arrow", {1.0f, 0.0f}, {1.0f, 1.0f}, {-16.0f, 0.0f}, {24.0f, 0.0f});
    UiKit::AddLabel(*arrowRect, "\u25BE", "body", "accent");
    Ref<Engine::Dropdown> dropdown = rect->GetGameObject().AddComponent<Engine::Dropdown>();
    dropdown->SetTargetGraphic(back.Get());
    dropdown->SetColors(Theme::Current()->ColorBlockOf("card"));
    dropdown->SetCaptionText(caption.Get());
    // Rows of the open list are as tall as the closed control.
    dropdown->SetItemHeight(size.y);
    dropdown->SetItemTemplate(DropdownRow());
    dropdown->AddOptions(options);
    // The options must be in before this, so that index 0 names an entry and the refresh has a
    // caption to show. No listener hears of this first choice.
    dropdown->SetValueWithoutNotify(0);
    dropdown->RefreshShownValue();
    return dropdown;
}

}  // namespace App::Demo
