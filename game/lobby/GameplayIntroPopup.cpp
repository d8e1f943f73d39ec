/*
 * Builds a welcome popup in code and connects its two buttons to the popup controller. The builder
 * inside Template() lays out a card of texts and stores the username label and both buttons in the
 * popup's fields, which OnCreate() then depends on. The heading and the two body lines are given
 * localization keys, while the nick is filled in by OnCreate().
 */
#include "game/lobby/GameplayIntroPopup.h"

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/UiKit.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameplayIntroPopup, "GameplayIntroPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

constexpr const char* kHeadingKey = "intro_txt_welcome";
constexpr const char* kFirstLineKey = "intro_txt_line1";
constexpr const char* kSecondLineKey = "intro_txt_line2";

}  // namespace

void GameplayIntroPopup::OnCreate() {
    Popup::OnCreate();
    // Each field is tested on its own, so a popup lacking one widget still sets up the others.
    if (_usernameText) _usernameText->SetText(PlayerPrefsManager::GetNick());
    if (_closeButton) {
        _closeButton->AddButtonClickListener(System::Action<>([] {
            // The controller is looked up at click time, not captured, so a click while there is
            // none does nothing.
            if (Ref<PopupController> controller = PopupController::Instance()) controller->CloseLast();
        }));
    }
    if (_playButton) {
        _playButton->AddButtonClickListener(System::Action<>([] {
            if (Ref<PopupController> controller = PopupController::Instance())
                controller->OpenGameplayMPLobby();
        }));
    }
}

const Engine::Template<GameplayIntroPopup>& GameplayIntroPopup::Template() {
    // The static local runs this initializer on the first call only, so the template is built and
    // registered once and later calls return the same object.
    static const Engine::Template<GameplayIntroPopup> value = [] {
        Engine::Template<GameplayIntroPopup> made("GameplayIntroPopup", [](Engine::GameObject& root) {
            UiKit::ScreenRoot(root);
            Ref<GameplayIntroPopup> popup = root.AddComponent<GameplayIntroPopup>();
            Engine::Transform& screen = root.GetTransform();

            constexpr float kCardTop = 140.0f;
            constexpr float kCardHeight = 252.0f;
            // Leaves 20 units on both sides, matching the x offset of 20 used by the texts below.
            constexpr float kInner = LobbyLayout::WIDTH - 40.0f;
            Ref<RectTransform> holder = UiKit::TopLeft(screen, "Welcome", LobbyLayout::MARGIN, kCardTop,
                                                       LobbyLayout::WIDTH, kCardHeight);
            Ref<RectTransform> card =
                UiKit::Card(*holder, "Card", {0.0f, 0.0f}, {LobbyLayout::WIDTH, kCardHeight});
            Ref<Engine::Text> heading =
                LobbyLayout::Localized(*UiKit::TopLeft(*card, "Heading", 20.0f, 24.0f, kInner, 30.0f),
                                       kHeadingKey, "heading", "ink");
            LobbyLayout::OneLine(*heading, 10);
            popup->_usernameText = UiKit::AddLabel(
                *UiKit::TopLeft(*card, "Username", 20.0f, 60.0f, kInner, 40.0f), "", "title", "ink");
            // With rich text off, markup typed into a nick shows as plain characters instead of
            // restyling the label.
            popup->_usernameText->SetSupportRichText(false);
            LobbyLayout::OneLine(*popup->_usernameText, 10);
            Ref<Engine::Text> first =
                LobbyLayout::Localized(*UiKit::TopLeft(*card, "FirstLine", 20.0f, 116.0f, kInner, 56.0f),
                                       kFirstLineKey, "body", "ink");
            UiKit::FitDown(*first, 9);
            // The first line spans 116 to 172, so this one starts 6 units lower and ends at 234,
            // inside the card's 252.
            Ref<Engine::Text> second =
                LobbyLayout::Localized(*UiKit::TopLeft(*card, "SecondLine", 20.0f, 178.0f, kInner, 56.0f),
                                       kSecondLineKey, "body", "ink");
            UiKit::FitDown(*second, 9);

            popup->_playButton = LobbyLayout::PlayPill(screen, 600.0f);
            popup->_closeButton = UiKit::CloseCross(screen);
            return popup;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
