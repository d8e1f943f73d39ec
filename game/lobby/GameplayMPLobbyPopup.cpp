/*
 * Runs the online lobby on two drivers: server replies and the round clock. Opening asks for the
 * current round; the reply goes into GameConfig first, and only then does the callback sent with
 * the request choose between joining and waiting from the seconds left. After that each clock tick
 * passes through InvokeOnTimeUpdate to whatever _onGameTimerChange holds, which is UpdateView once
 * a first reply has come. At 0 s a refetch either opens the new round or goes back to waiting. The
 * mode flag, the countdown offset and that relay action are the state both drivers share.
 */
#include "game/lobby/GameplayMPLobbyPopup.h"

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/Tween.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/UiKit.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/StatsData.h"
#include "game/server/StatsRequest.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(GameplayMPLobbyPopup, "GameplayMPLobbyPopup", "Game") { type.Base<GameplayLobbyPopup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

constexpr const char* kWaitingHeaderKey = "multi_alltype_pop1_txt_wait";
constexpr const char* kWaitingWordsKey = "multi_alltype_pop1_txt_saniyesonra";
constexpr const char* kJoiningHeaderKey = "multi_alltype_pop2_txt_wait";
constexpr const char* kJoiningWordsKey = "multi_alltype_pop2_txt_saniyesonra";
constexpr const char* kOnlinePlayersKey = "main_lyr_onlineplayer";

// The search resumes behind the inserted value, so a value that contains the token itself is not
// expanded again: replacing "a" with "aa" in "ba" gives "baa" and stops. The token must not be
// empty, because find would match it at every position.
std::string ReplaceAll(std::string text, std::string_view token, std::string_view value) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// The seconds left on the cycle at which the lobby stops letting the player join.
std::int64_t JoinLimit() { return GameConfig::BufferTime() + GameplayMPLobbyPopup::JOIN_MARGIN_SECONDS; }

void SetTextOf(const Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

void GameplayMPLobbyPopup::OnStartedOpening() {
    GameplayLobbyPopup::OnStartedOpening();
    // Nothing is known of the round before the reply, so the lobby starts out waiting, with play
    // hidden; CheckView sets the real mode when the data is there.
    SetNewGameCountdown();
    SetTextOf(_countdownText, "-");
    SendGameDataRequest(&GameplayMPLobbyPopup::OnFirstGameData);
    // One registration, also when the lobby comes back from under another screen.
    LeaveClock();
    GameConfig::AddOnTimeRemainingChanged(System::Action<>(this, &GameplayMPLobbyPopup::InvokeOnTimeUpdate));
}

void GameplayMPLobbyPopup::OnCompletedOpening() {
    GameplayLobbyPopup::OnCompletedOpening();
    // A round screen left under the lobby goes.
    if (Ref<PopupController> controller = PopupController::Instance()) controller->Close<GameplayPopup>();
}

void GameplayMPLobbyPopup::OnStartedClosing() {
    GameplayLobbyPopup::OnStartedClosing();
    LeaveClock();
}

void GameplayMPLobbyPopup::OnDestroy() {
    // A lobby removed from below runs no hook.
    LeaveClock();
}

// Removal hands over a newly built action, so it has to name the same object and method as the
// registration in OnStartedOpening. It also runs when nothing is registered, as on the first
// opening or on destruction after a normal close.
void GameplayMPLobbyPopup::LeaveClock() {
    GameConfig::RemoveOnTimeRemainingChanged(
        System::Action<>(this, &GameplayMPLobbyPopup::InvokeOnTimeUpdate));
}

void GameplayMPLobbyPopup::SetNewGameCountdown() {
    _isForNewGame = true;
    SetTextOf(_headerText, Localization::GetText(kWaitingHeaderKey));
    SetTextOf(_countdownDescriptionText, Localization::GetText(kWaitingWordsKey));
    SetPlayButtonActive(false);
    // No offset: the number shown is the whole rest of the cycle, down to 0.
    _timerCountdownDiff = 0;
}

void GameplayMPLobbyPopup::SetExistingLevelCountdown() {
    _isForNewGame = false;
    SetTextOf(_headerText, Localization::GetText(kJoiningHeaderKey));
    SetTextOf(_countdownDescriptionText, Localization::GetText(kJoiningWordsKey));
    SetPlayButtonActive(true);
    // The last BufferTime seconds of a cycle are not play, so they are taken off the number shown.
    // With 100 s left and a BufferTime of 30, the player reads 70.
    _timerCountdownDiff = -GameConfig::BufferTime();
}

void GameplayMPLobbyPopup::SendGameDataRequest(Callback callback) {
    // The slide has to stop before the pill is moved, or its next step would write the y of the
    // running animation over the hidden one.
    if (_onlineUsersTween) _onlineUsersTween->Kill();
    _onlineUsersTween.reset();
    if (_onlineUsersRect) {
        const Engine::Vector2 at = _onlineUsersRect->AnchoredPosition();
        _onlineUsersRect->SetAnchoredPosition({at.x, ONLINE_USERS_HIDDEN_Y});
    }
    auto request = std::make_shared<GameInfoRequest>();
    // The reply comes later, so the handler holds a Ref and tests it on arrival instead of relying
    // on a raw this.
    const Ref<GameplayMPLobbyPopup> self(this);
    request->onSuccess.Add(
        System::Action<std::shared_ptr<GameInfoData>>([self, callback](std::shared_ptr<GameInfoData> data) {
            if (self) self->OnGameDataUpdate(std::move(data), callback);
        }));
    request->Request({});
}

void GameplayMPLobbyPopup::OnGameDataUpdate(std::shared_ptr<GameInfoData> data, Callback callback) {
    // Two requests at 0 s may both answer while the round screen slides in over the lobby.
    if (HasOpenedGameplay()) return;
    // The data must be stored before the callback runs, since both callbacks read GetTimeRemaining
    // to decide what to do. A null callback just stores the round.
    GameConfig::SetData(std::move(data));
    if (callback) (this->*callback)();
}

void GameplayMPLobbyPopup::OnFirstGameData() {
    // From here on clock ticks reach UpdateView; in a new lobby the action is empty until this
    // point, so earlier ticks change nothing.
    _onGameTimerChange = System::Action<>(this, &GameplayMPLobbyPopup::UpdateView);
    CheckView();
    SendStatsRequest();
}

void GameplayMPLobbyPopup::OnRefetchedGameData() {
    // Enough of the new cycle is left to play, so the round opens without a press on play. With a
    // BufferTime of 30 the limit is 35 s: a reply with 90 s left opens the round, one with 20 s
    // left falls through to another wait.
    if (GameConfig::GetTimeRemaining() >= JoinLimit()) {
        OpenGameplay();
        return;
    }
    CheckView();
    // UpdateView may have cleared the relay before this refetch; without setting it again the
    // countdown would stand still and the next 0 would go unnoticed.
    _onGameTimerChange = System::Action<>(this, &GameplayMPLobbyPopup::UpdateView);
}

void GameplayMPLobbyPopup::SendStatsRequest() {
    auto request = std::make_shared<StatsRequest>();
    // The player count is an extra: its request shows no loader, and CloseBehaviour::None asks
    // that a failure close no popups, so the lobby does not depend on it.
    request->showLoader = false;
    request->closePopupsAfterFail = CloseBehaviour::None;
    const Ref<GameplayMPLobbyPopup> self(this);
    request->onSuccess.Add(
        System::Action<std::shared_ptr<StatsData>>([self](std::shared_ptr<StatsData> stats) {
            if (self) self->OnOnlineUsersResponse(stats);
        }));
    request->Request({});
}

void GameplayMPLobbyPopup::OnOnlineUsersResponse(const std::shared_ptr<StatsData>& stats) {
    if (!stats) return;
    // The translated sentence carries "%@" where the number belongs, so each language can place it
    // freely; with 1234 users the token becomes "1234".
    SetTextOf(_onlineUsersText,
              ReplaceAll(Localization::GetText(kOnlinePlayersKey), "%@", std::to_string(stats->userCount)));
    // An earlier slide is ended first, so that two tweens never drive the pill's y at once.
    if (_onlineUsersTween) _onlineUsersTween->Kill();
    if (_onlineUsersRect)
        _onlineUsersTween =
            Engine::Tween::AnchorPosY(_onlineUsersRect, ONLINE_USERS_SHOWN_Y, ONLINE_USERS_TWEEN_SECONDS);
}

void GameplayMPLobbyPopup::CheckView() {
    // The mode comes before ShowCountdown because it sets the offset the number needs. With a
    // BufferTime of 30, 36 s left means joining and shows 6, while 35 s left means waiting and
    // shows 35.
    if (GameConfig::GetTimeRemaining() > JoinLimit())
        SetExistingLevelCountdown();
    else
        SetNewGameCountdown();
    ShowCountdown();
}

void GameplayMPLobbyPopup::UpdateView() {
    const std::int64_t remaining = GameConfig::GetTimeRemaining();
    if (remaining != 0) {
        // Ticks only ever move the lobby from joining to waiting; the way back leads through a
        // server reply and CheckView. The number jumps up at the switch, for example from 6 to 35,
        // as it now counts to the end of the cycle.
        if (!_isForNewGame && remaining <= JoinLimit()) SetNewGameCountdown();
    } else {
        // Reached when the clock comes to 0 with no tick between the join limit and 0. Clearing
        // the relay keeps further ticks from asking again until OnRefetchedGameData sets it.
        if (!_isForNewGame) {
            SetNewGameCountdown();
            _onGameTimerChange = {};
        }
        // A lobby that was already waiting keeps its relay, so another tick that still reads 0
        // sends another request; once one reply has opened the round, OnGameDataUpdate drops the
        // others.
        SendGameDataRequest(&GameplayMPLobbyPopup::OnRefetchedGameData);
    }
    ShowCountdown();
}

void GameplayMPLobbyPopup::ShowCountdown() {
    SetTextOf(_countdownText, std::to_string(GameConfig::GetTimeRemaining() + _timerCountdownDiff));
}

void GameplayMPLobbyPopup::InvokeOnTimeUpdate() {
    if (_onGameTimerChange) _onGameTimerChange();
}

// --- Template ---

const Engine::Template<GameplayMPLobbyPopup>& GameplayMPLobbyPopup::Template() {
    // The static's initialiser runs on the first call only, so the template is built and
    // registered once and later calls return the same one. The inner lambda is the recipe that
    // fills a root object.
    static const Engine::Template<GameplayMPLobbyPopup> value = [] {
        Engine::Template<GameplayMPLobbyPopup> made("GameplayMPLobbyPopup", [](Engine::GameObject& root) {
            UiKit::ScreenRoot(root);
            Ref<GameplayMPLobbyPopup> popup = root.AddComponent<GameplayMPLobbyPopup>();
            Engine::Transform& screen = root.GetTransform();
            constexpr float kHeaderTop = 64.0f;
            constexpr float kHeaderHeight = 150.0f;

            // The online-player pill, clipped to a strip from inside the header card to below it; drawn
            // first, so the card covers it until it slides out.
            constexpr float kClipTop = kHeaderTop + kHeaderHeight - 74.0f;
            // The strip starts at 64 + 150 - 74 = 140 and ends at 260, while the card ends at 214.
            // The pill can therefore be seen only in the 46 units under the card.
            Ref<RectTransform> clip =
                UiKit::TopLeft(screen, "OnlineUsersClip", 0.0f, kClipTop, 375.0f, 120.0f);
            clip->GetGameObject().AddComponent<Engine::RectMask>();
            popup->_onlineUsersRect = UiKit::Rect(*clip, "OnlineUsers", {0.5f, 1.0f}, {0.5f, 1.0f},
                                                  {0.0f, ONLINE_USERS_HIDDEN_Y}, {240.0f, 36.0f});
            UiKit::AddImage(*popup->_onlineUsersRect, "ui/capsule", "card")->SetRaycastTarget(false);
            popup->_onlineUsersText = UiKit::Label(*popup->_onlineUsersRect, "Text", "", "body", "ink");
            popup->_onlineUsersText->SetSupportRichText(false);
            LobbyLayout::OneLine(*popup->_onlineUsersText, 9);

            // The header card: heading, countdown and the words after the seconds.
            Ref<RectTransform> holder = UiKit::TopLeft(screen, "Header", LobbyLayout::MARGIN, kHeaderTop,
                                                       LobbyLayout::WIDTH, kHeaderHeight);
            Ref<RectTransform> card =
                UiKit::Card(*holder, "Card", {0.0f, 0.0f}, {LobbyLayout::WIDTH, kHeaderHeight}, "accent");
            constexpr float kInnerWidth = LobbyLayout::WIDTH - 24.0f;
            popup->_headerText =
                UiKit::AddLabel(*UiKit::TopLeft(*card, "Heading", 12.0f, 8.0f, kInnerWidth, 34.0f), "",
                                "title", "onBackground");
            LobbyLayout::OneLine(*popup->_headerText, 10);
            popup->_countdownText =
                UiKit::AddLabel(*UiKit::TopLeft(*card, "Countdown", 12.0f, 40.0f, kInnerWidth, 76.0f), "-",
                                "countdown", "onBackground");
            popup->_countdownText->SetSupportRichText(false);
            popup->_countdownDescriptionText = UiKit::AddLabel(
                *UiKit::TopLeft(*card, "CountdownDescription", 12.0f, 116.0f, kInnerWidth, 26.0f), "", "body",
                "onBackground");
            LobbyLayout::OneLine(*popup->_countdownDescriptionText, 9);

            // The shared parts stack below the pill's strip: segments from 270, the badge from 326
            // to 422, the description from 436 to 536, and play centred on 600. Moving one means
            // checking its neighbours.
            LobbyLayout::TypeSegments(*popup, screen, 270.0f);
            LobbyLayout::Badge(*popup, screen, 326.0f);
            LobbyLayout::Description(*popup, screen, 436.0f, 100.0f);
            LobbyLayout::Buttons(*popup, screen, 600.0f);
            return popup;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
