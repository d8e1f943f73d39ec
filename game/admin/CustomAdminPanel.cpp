/*
 * Builds the admin page in code and connects its five buttons to their handlers. `Template`
 * registers the builder while the program starts, so the page can be found by name; `Build` then
 * lays out each instance and stores its buttons and result label in the component. `Awake` reads
 * those fields to bind the clicks, and the first handler writes its result through `SetUDIDText`.
 */
#include "game/admin/CustomAdminPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/player/UserDataFixer.h"
#include "runtime/Action.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(CustomAdminPanel, "CustomAdminPanel", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;
using Zorv::Tovak::View::Button;

constexpr float kPadding = 20.0f;
constexpr float kTitleHeight = 30.0f;
// Offsets run down from the card's top edge: 20 + 30 + 10 = 60 here, and 60 + 44 + 18 = 122 for
// the first button.
constexpr float kResultTop = kPadding + kTitleHeight + 10.0f;
constexpr float kResultHeight = 44.0f;
constexpr float kButtonsTop = kResultTop + kResultHeight + 18.0f;
constexpr float kButtonGap = 10.0f;

// DeveloperData names the page before any code asks for it.
const bool kRegistered = (CustomAdminPanel::Template(), true);

}  // namespace

// Adds the component before its buttons exist and fills the fields afterwards, so `Awake` must not
// run until this is done.
Ref<Engine::GameObject> CustomAdminPanel::Build(Engine::GameObject& root) {
    Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({WIDTH, HEIGHT});
    Ref<CustomAdminPanel> panel = root.AddComponent<CustomAdminPanel>();

    Ref<RectTransform> card = UiKit::Card(root.GetTransform(), "Card", {0.0f, 0.0f}, {WIDTH, HEIGHT});
    const float inner = WIDTH - 2.0f * kPadding;
    UiKit::AddLabel(*UiKit::TopLeft(*card, "Title", kPadding, kPadding, inner, kTitleHeight), "Game", "title",
                    "ink");

    Ref<RectTransform> result =
        UiKit::TopLeft(*card, "UDIDField", kPadding, kResultTop, inner, kResultHeight);
    UiKit::AddImage(*result, "ui/capsule", "field")->SetRaycastTarget(false);
    Ref<Engine::Text> text = UiKit::Label(*result, "UDIDText", std::string(EMPTY_TEXT), "body", "ink");
    // The result is a nickname from outside: shown as it is, never read as markup, cut to one line.
    text->SetSupportRichText(false);
    text->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
    panel->_udidText = text;

    // The height comes from the theme and is used to space all five rows. They keep the bottom
    // padding up to a height of 54: 122 + 5 × 54 + 4 × 10 = 432 = 452 - 20.
    const float buttonHeight = Theme::Current()->Button("accent").height;
    Ref<Button>* buttons[BUTTON_COUNT] = {&panel->_udidButton1, &panel->_udidButton2, &panel->_udidButton3,
                                          &panel->_udidButton4, &panel->_udidButton5};
    // Row `i` fills the field for number `i + 1`, which keeps names, labels and handlers in step.
    // With a height of 50 the first centre is 226 - 122 - 25 = 79 and each next one is 60 lower.
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const std::string number = std::to_string(i + 1);
        // Positions are from the card's centre; the first button's top edge is kButtonsTop down.
        const float centreY = HEIGHT / 2.0f - kButtonsTop - buttonHeight / 2.0f -
                              static_cast<float>(i) * (buttonHeight + kButtonGap);
        *buttons[i] = UiKit::PillButton(*card, "UDIDButton" + number, "UDID Try " + number,
                                        i == 0 ? "accent" : "card", {0.0f, centreY}, inner);
    }
    return Ref<Engine::GameObject>(&root);
}

const Engine::Template<Engine::GameObject>& CustomAdminPanel::Template() {
    // A static local: the first call builds and registers the template, and later calls return the
    // same object without registering it again.
    static const Engine::Template<Engine::GameObject> value = [] {
        Engine::Template<Engine::GameObject> made(std::string(TEMPLATE_NAME), &CustomAdminPanel::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void CustomAdminPanel::Awake() {
    const System::Action<> tries[BUTTON_COUNT] = {
        RT_METHOD(this, CustomAdminPanel, UDIDTry1), RT_METHOD(this, CustomAdminPanel, UDIDTry2),
        RT_METHOD(this, CustomAdminPanel, UDIDTry3), RT_METHOD(this, CustomAdminPanel, UDIDTry4),
        RT_METHOD(this, CustomAdminPanel, UDIDTry5)};
    for (int number = 1; number <= BUTTON_COUNT; ++number) {
        // Handlers are stored from 0 and buttons numbered from 1, hence the shift. A button that
        // was not set is skipped.
        if (Ref<Button> button = UDIDButton(number)) button->AddButtonClickListener(tries[number - 1]);
    }
}

Ref<Button> CustomAdminPanel::UDIDButton(int number) const {
    switch (number) {
        case 1:
            return _udidButton1;
        case 2:
            return _udidButton2;
        case 3:
            return _udidButton3;
        case 4:
            return _udidButton4;
        case 5:
            return _udidButton5;
        default:
            return {};
    }
}

void CustomAdminPanel::SetUDIDText(const std::optional<std::string>& text) {
    if (!_udidText) return;
    _udidText->SetText(text && !text->empty() ? *text : std::string(EMPTY_TEXT));
}

void CustomAdminPanel::UDIDTry1() {
    // Starts empty and the lookup's return value is not read: if no nickname is written,
    // `SetUDIDText` turns the empty text into dashes.
    std::string nick;
    UserDataFixer::TryGetOldNick(UserDataFixer::Language::Turkish, nick);
    SetUDIDText(nick);
}
