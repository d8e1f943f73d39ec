// The solo lobby: the game type, the time limit (90 s, 150 s or none) and play, which draws a random
// board of the player's language and opens the round screen on it. The choices stay in GameConfig
// between rounds. Opened by the menu.
#pragma once

#include <array>
#include <memory>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/lobby/GameplayLobbyPopup.h"
#include "game/round/GameTimer.h"

namespace Engine {
class Image;
class Sprite;
class Text;
}  // namespace Engine

class GameplaySPLobbyPopup : public GameplayLobbyPopup {
public:
    RT_CLASS(GameplaySPLobbyPopup);

    static constexpr int TIMER_COUNT = 3;

    GameplaySPLobbyPopup() = default;

    // The registered template "GameplaySPLobbyPopup": the heading, the lobby's common parts, the timer
    // segments ("TimerButton0".."2") and the timer's picture.
    static const Engine::Template<GameplaySPLobbyPopup>& Template();

    // Also selects GameConfig's timer and wires the timer segments.
    void OnCreate() override;
    // A random board of the player's language becomes the round, then the round screen opens.
    void OnPlayButtonClicked() override;

    // GameConfig::SetTime (ignored while online), then the chosen segment's label white, the others
    // black, and its picture; every timer segment stays enabled.
    void OnGameTimerSelected(GameTimer timer);
    // 2 for Infinite, 1 for Extended, 0 otherwise.
    static int TimerIndex(GameTimer timer);

    const Engine::Ref<Engine::Image>& GameTimerImage() const { return _gameTimerImage; }
    const std::array<Engine::Ref<Engine::Text>, TIMER_COUNT>& GameTimerTexts() const {
        return _gameTimerTexts;
    }
    const std::array<Engine::Ref<Zorv::Tovak::View::Button>, TIMER_COUNT>& GameTimerButtons() const {
        return _gameTimerButtons;
    }
    const std::array<std::shared_ptr<Engine::Sprite>, TIMER_COUNT>& GameTimerSprites() const {
        return _gameTimerSprites;
    }

private:
    // Editor references, set by the template.
    Engine::Ref<Engine::Image> _gameTimerImage;
    std::array<Engine::Ref<Engine::Text>, TIMER_COUNT> _gameTimerTexts;
    std::array<Engine::Ref<Zorv::Tovak::View::Button>, TIMER_COUNT> _gameTimerButtons;
    std::array<std::shared_ptr<Engine::Sprite>, TIMER_COUNT> _gameTimerSprites;
};
