// The base of both lobbies: the three game-type segments with the chosen type's badge and description,
// the close cross (back to the menu) and the play button. Selecting a segment sets GameConfig's type;
// the current type is selected when the lobby is created. Derived lobbies decide what play does.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/Ref.h"
#include "game/popups/Popup.h"

namespace Engine {
class Image;
class Sprite;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class LobbyLayout;

class GameplayLobbyPopup : public Popup {
public:
    RT_CLASS(GameplayLobbyPopup);

    static constexpr int TYPE_COUNT = 3;
    // The description of each game type, by GameType.
    static constexpr std::array<std::string_view, TYPE_COUNT> _gameTypeDescriptionKeys = {
        "general_txt_b_blue", "general_txt_b_green", "general_txt_b_red"};

    GameplayLobbyPopup() = default;

    // Selects GameConfig's type and wires the buttons.
    void OnCreate() override;
    // Opens the round screen on the current round, once per lobby.
    virtual void OnPlayButtonClicked();

    // Type i (0 Classic, 1 Rationalist, 2 Idealist): its segment white and not interactable, the others
    // black and interactable, its badge and its description. An index out of range changes nothing.
    void OnGameTypeSelected(int index);
    void SetPlayButtonActive(bool active);

    // Whether this lobby has opened a round screen; it then ignores what would change the round.
    bool HasOpenedGameplay() const { return _gameplayOpened; }

    // The template's parts, for scripts and tests.
    const Engine::Ref<Engine::Text>& GameTypeDescriptionText() const { return _gameTypeDescriptionText; }
    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& PlayButton() const { return _playButton; }
    const Engine::Ref<Engine::Image>& GameTypeImage() const { return _gameTypeImage; }
    const std::array<std::shared_ptr<Engine::Sprite>, TYPE_COUNT>& GameTypeSprites() const {
        return _gameTypeSprites;
    }
    const std::array<Engine::Ref<Engine::Text>, TYPE_COUNT>& GameTypeTexts() const { return _gameTypeTexts; }
    const std::array<Engine::Ref<Zorv::Tovak::View::Button>, TYPE_COUNT>& GameTypeButtons() const {
        return _gameTypeButtons;
    }

protected:
    // PopupController::OpenGameplay, unless this lobby did so already.
    void OpenGameplay();

    // Editor references, set by the templates.
    Engine::Ref<Engine::Text> _gameTypeDescriptionText;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::Ref<Zorv::Tovak::View::Button> _playButton;
    Engine::Ref<Engine::Image> _gameTypeImage;
    std::array<std::shared_ptr<Engine::Sprite>, TYPE_COUNT> _gameTypeSprites;
    std::array<Engine::Ref<Engine::Text>, TYPE_COUNT> _gameTypeTexts;
    std::array<Engine::Ref<Zorv::Tovak::View::Button>, TYPE_COUNT> _gameTypeButtons;

private:
    friend class LobbyLayout;

    bool _gameplayOpened = false;
};
