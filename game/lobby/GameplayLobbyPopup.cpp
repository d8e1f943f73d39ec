/*
 * Keeps the game type in GameConfig and the segments on screen in step, and opens the round screen
 * at most once per lobby. OnCreate first shows the type GameConfig holds, then wires the buttons,
 * whose clicks come back through OnGameTypeSelected or the virtual OnPlayButtonClicked. The latter
 * ends in OpenGameplay, which asks the controller for the round screen. Buttons, texts and the
 * image are tested before use, so a template may leave them out.
 */
#include "game/lobby/GameplayLobbyPopup.h"

#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(GameplayLobbyPopup, "GameplayLobbyPopup", "Game") { type.Base<Popup>(); }

void GameplayLobbyPopup::OnCreate() {
    Popup::OnCreate();
    OnGameTypeSelected(static_cast<int>(GameConfig::Type()));
    if (_closeButton) {
        _closeButton->AddButtonClickListener(System::Action<>([] {
            if (Engine::Ref<PopupController> controller = PopupController::Instance())
                controller->CloseAllExcept<MenuView>();
        }));
    }
    // A pointer to a virtual method dispatches when called, so a derived lobby's override runs.
    if (_playButton)
        _playButton->AddButtonClickListener(System::Action<>(this, &GameplayLobbyPopup::OnPlayButtonClicked));
    for (int i = 0; i < TYPE_COUNT; ++i) {
        if (!_gameTypeButtons[i]) continue;
        // The Ref is tested at the click, in case the lobby is gone by then.
        const Engine::Ref<GameplayLobbyPopup> self(this);
        _gameTypeButtons[i]->AddButtonClickListener(System::Action<>([self, i] {
            if (self) self->OnGameTypeSelected(i);
        }));
    }
}

void GameplayLobbyPopup::OnPlayButtonClicked() { OpenGameplay(); }

void GameplayLobbyPopup::OpenGameplay() {
    if (_gameplayOpened) return;
    const Engine::Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    // Set before the call, so a nested call stops at the guard; without a controller it stays
    // false and play can be tried again.
    _gameplayOpened = true;
    controller->OpenGameplay();
}

void GameplayLobbyPopup::OnGameTypeSelected(int index) {
    if (index < 0 || index >= TYPE_COUNT) return;
    GameConfig::SetType(static_cast<GameType>(index));
    for (int i = 0; i < TYPE_COUNT; ++i) {
        const bool chosen = i == index;
        if (_gameTypeTexts[i])
            _gameTypeTexts[i]->SetColor(chosen ? Engine::Color::White() : Engine::Color::Black());
        if (_gameTypeButtons[i]) _gameTypeButtons[i]->SetInteractable(!chosen);
    }
    if (_gameTypeImage) _gameTypeImage->SetSprite(_gameTypeSprites[index]);
    if (_gameTypeDescriptionText)
        _gameTypeDescriptionText->SetText(Localization::GetText(_gameTypeDescriptionKeys[index]));
}

void GameplayLobbyPopup::SetPlayButtonActive(bool active) {
    if (_playButton) _playButton->GetGameObject().SetActive(active);
}
