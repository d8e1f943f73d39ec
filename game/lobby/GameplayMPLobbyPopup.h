// The online lobby: learns the server's running round, lets the player join it while more than 35 s of
// its cycle are left (the countdown then shows the seconds of play left), and otherwise waits for the
// cycle's end, fetches the next round and opens it by itself. A pill under the header card slides out
// with the number of players online. Opened by the menu, the introduction and the round screen.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/lobby/GameplayLobbyPopup.h"
#include "runtime/Action.h"

namespace Engine {
class RectTransform;
class Text;
class Tween;
}  // namespace Engine

class GameInfoData;
class StatsData;

class GameplayMPLobbyPopup : public GameplayLobbyPopup {
public:
    RT_CLASS(GameplayMPLobbyPopup);

    // The online-player pill's y while it hides behind the header card, and once shown.
    static constexpr float ONLINE_USERS_HIDDEN_Y = -35.0f;
    static constexpr float ONLINE_USERS_SHOWN_Y = -95.0f;
    static constexpr float ONLINE_USERS_TWEEN_SECONDS = 0.3f;
    // Seconds of the cycle above BufferTime under which the lobby stops letting the player join.
    static constexpr std::int32_t JOIN_MARGIN_SECONDS = 5;

    // What a round reply runs after GameConfig::SetData.
    using Callback = void (GameplayMPLobbyPopup::*)();

    GameplayMPLobbyPopup() = default;

    // The registered template "GameplayMPLobbyPopup": the header card with the heading, the countdown and
    // the words after it, the online-player pill behind it, and the lobby's common parts.
    static const Engine::Template<GameplayMPLobbyPopup>& Template();

    void OnStartedOpening() override;
    void OnCompletedOpening() override;
    void OnStartedClosing() override;

    // Waiting for the next round (play hidden, countdown to the cycle's end).
    void SetNewGameCountdown();
    // Joining the running round (play shown, countdown of the seconds of play left).
    void SetExistingLevelCountdown();
    // Hides the online-player pill and asks for the current round; its reply becomes the round, then
    // `callback` runs. A reply after the lobby is gone, or after it opened a round, is dropped.
    void SendGameDataRequest(Callback callback);
    void OnGameDataUpdate(std::shared_ptr<GameInfoData> data, Callback callback);
    void SendStatsRequest();
    void OnOnlineUsersResponse(const std::shared_ptr<StatsData>& stats);
    // The mode for the seconds left, then the countdown.
    void CheckView();
    // Each tick: the switch to waiting, the refetch at 0 s, the countdown.
    void UpdateView();
    // The clock relay: runs _onGameTimerChange when one is set.
    void InvokeOnTimeUpdate();

    bool IsForNewGame() const { return _isForNewGame; }
    std::int32_t TimerCountdownDiff() const { return _timerCountdownDiff; }
    const System::Action<>& OnGameTimerChange() const { return _onGameTimerChange; }
    const Engine::Ref<Engine::Text>& HeaderText() const { return _headerText; }
    const Engine::Ref<Engine::Text>& CountdownText() const { return _countdownText; }
    const Engine::Ref<Engine::Text>& CountdownDescriptionText() const { return _countdownDescriptionText; }
    const Engine::Ref<Engine::Text>& OnlineUsersText() const { return _onlineUsersText; }
    const Engine::Ref<Engine::RectTransform>& OnlineUsersRect() const { return _onlineUsersRect; }

protected:
    void OnDestroy() override;

private:
    void OnFirstGameData();
    void OnRefetchedGameData();
    void ShowCountdown();
    void LeaveClock();

    // Editor references, set by the template.
    Engine::Ref<Engine::Text> _headerText;
    Engine::Ref<Engine::Text> _countdownText;
    Engine::Ref<Engine::Text> _countdownDescriptionText;
    Engine::Ref<Engine::Text> _onlineUsersText;
    Engine::Ref<Engine::RectTransform> _onlineUsersRect;

    std::int32_t _timerCountdownDiff = 0;
    bool _isForNewGame = true;
    System::Action<> _onGameTimerChange;
    // The pill's slide out; a new round request stops it, so the pill stays hidden.
    std::shared_ptr<Engine::Tween> _onlineUsersTween;
};
