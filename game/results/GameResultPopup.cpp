/*
 * Shows the ranking after a round and leads the player into the next one. On opening, the popup
 * joins the GameConfig clock and takes its results from the model, either as ready data or by
 * adopting a request still under way. OnResultsReceived then stacks the rows downwards through
 * _currentPosY, settles the player's place in _myRankValue and fills the own line. Meanwhile the
 * clock ticks update the countdown and fetch the next round's data into a cache, and the end of
 * the round uses that cache or waits for the reply. LeaveClock must run before the popup goes
 * away.
 */
#include "game/results/GameResultPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "framework/Button.h"
#include "framework/SafeListenerExtensions.h"
#include "game/haptics/VibrationManager.h"
#include "game/haptics/VibrationType.h"
#include "game/look/SoundManager.h"
#include "game/look/UiKit.h"
#include "game/player/Achievements.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/results/AdvancedResultItem.h"
#include "game/results/ResultItem.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultData.h"
#include "game/server/GameResultRequest.h"
#include "game/server/GameResultStats.h"
#include "game/server/GameResultUserData.h"
#include "game/server/RequestArg.h"
#include "game/server/SetRatingRequest.h"
#include "runtime/Format.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(GameResultPopup, "GameResultPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::Ref;

constexpr const char* kLetterKey = "multi_type_b_txt_letter";
constexpr const char* kGoalKey = "multi_type_r_txt_goal";
constexpr const char* kScoreKey = "general_txt_score";
constexpr const char* kSecondsLeftKey = "multi_type_b_result_txt_secleft";
constexpr const char* kFallbackIcon = "pro";
// The level that shows the top tier's badge background.
constexpr std::int32_t kTopLevel = 50;
constexpr float kRowGap = 2.0f;
// The longest wait before the next round's request, and the margin it keeps before the end of the cycle.
constexpr float kNextRoundMaxDelay = 5.0f;
constexpr float kNextRoundDelayMargin = 0.2f;
constexpr std::int32_t kRatingMaxDelaySeconds = 5;

// The search resumes behind the inserted value, so a value that itself contains the token is not
// replaced again: "%@ left" with "12" becomes "12 left".
std::string ReplaceAll(std::string text, std::string_view token, std::string_view value) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// A share as the percent format with one decimal ("54.3 %").
std::string Percent(double fraction) { return System::Format("{0:P1}", fraction); }

// The row's game-type label: the server numbers the types from 1; anything else reads as Classic.
GameType RowGameType(std::int32_t gameMode) {
    // Relies on the enumerators being numbered from 0 in the server's order: 2 becomes the
    // enumerator with value 1, while 0 or 7 falls back to Classic.
    return gameMode >= 1 && gameMode <= 3 ? static_cast<GameType>(gameMode - 1) : GameType::Classic;
}

void SetText(const Ref<Engine::Text>& text, const std::string& value) {
    // Lets callers fill a label without checking first whether the template supplied it.
    if (text) text->SetText(value);
}

}  // namespace

void GameResultPopup::OnCreate() {
    Popup::OnCreate();
    // The badge stays hidden until OnResultsReceived has filled the own line around it.
    if (_myIcon) _myIcon->GetGameObject().SetActive(false);
}

void GameResultPopup::OnStartedOpening() {
    Popup::OnStartedOpening();
    // The rest of this method joins events and starts the results, so a second run would double
    // the listeners and append the rows again.
    if (_opened) return;
    _opened = true;

    if (Ref<SoundManager> sound = SoundManager::Instance()) sound->PlayResultsOpen();
    Zorv::TremorLoom::VibrationManager::Vibrate(Zorv::TremorLoom::VibrationType::Success);

    const std::int32_t maximum = GameConfig::GetMaxPossibleScore();
    // In an Idealist round the goal is a number of letters, put into the localized text in place
    // of "%@"; the other types show the maximum score as a plain number.
    if (GameConfig::Type() == GameType::Idealist) {
        SetText(_objectiveText, ReplaceAll(Localization::GetText(kLetterKey), "%@", std::to_string(maximum)));
        SetText(_objectiveLabel, Localization::GetText(kGoalKey));
    } else {
        SetText(_objectiveText, std::to_string(maximum));
        SetText(_objectiveLabel, Localization::GetText(kScoreKey));
    }

    if (_closeButton) {
        _closeButton->AddButtonClickListener(System::Action<>([] {
            if (Ref<PopupController> controller = PopupController::Instance())
                controller->CloseAllExcept<MenuView>();
        }));
    }
    if (_bottomAreaImage) {
        Engine::SpriteRef area;
        // A type that is not in the map keeps the sprite the template gave the area.
        if (_gameTypeBottomAreaSprites.TryGetValue(GameConfig::Type(), area)) {
            _bottomAreaImage->SetSprite(SpriteOf(area));
        }
    }

    // The clock reaches the handlers in two steps: GameConfig calls the Invoke methods, which pass
    // the call on to these two local events. OnGameDisposed can therefore drop its own handlers
    // while the GameConfig registration stays in place until LeaveClock.
    _onTimeUpdate.Add(System::Action<>(this, &GameResultPopup::OnGameTimerUpdate));
    _onGameDisposed.Add(System::Action<>(this, &GameResultPopup::OnGameDisposed));
    GameConfig::AddOnTimeRemainingChanged(System::Action<>(this, &GameResultPopup::InvokeOnTimeUpdate));
    GameConfig::AddOnGameDisposed(System::Action<>(this, &GameResultPopup::InvokeOnGameDisposed));
    // Called once by hand so the countdown has its text before the first tick. If little time is
    // left, this call already sends the request for the next round.
    OnGameTimerUpdate();

    // Ready data wins over a request. With neither, the list stays empty and the own line
    // unfilled.
    if (Model().gameResultData) {
        OnResultsReceived(Model().gameResultData);
    } else if (Model().gameResultRequest) {
        AdoptResultsRequest();
    }
}

void GameResultPopup::OnCompletedOpening() {
    Popup::OnCompletedOpening();
    // The round screen under the results leaves the stack.
    if (Ref<PopupController> controller = PopupController::Instance()) controller->Close<GameplayPopup>();
}

void GameResultPopup::OnStartedClosing() {
    Popup::OnStartedClosing();
    // Leaves the clock as soon as closing starts, so no tick or round end can open another screen
    // during the closing.
    LeaveClock();
}

void GameResultPopup::OnDestroy() {
    // Removed from below the top, the screen runs no hook: nothing it joined may outlive it.
    LeaveClock();
    // The loader is held under this popup's name. The flag tells whether it is still held, so a
    // reply that has already released it is not followed by a second CloseLoading.
    if (_loadingHeld) {
        _loadingHeld = false;
        if (Ref<PopupController> controller = PopupController::Instance()) controller->CloseLoading(this);
    }
}

void GameResultPopup::LeaveClock() {
    // Removal relies on a newly built Action for the same object and method being equal to the one
    // that was added. It runs from both closing and destruction, so it has to tolerate listeners
    // that are already gone.
    GameConfig::RemoveOnTimeRemainingChanged(System::Action<>(this, &GameResultPopup::InvokeOnTimeUpdate));
    GameConfig::RemoveOnGameDisposed(System::Action<>(this, &GameResultPopup::InvokeOnGameDisposed));
}

void GameResultPopup::InvokeOnTimeUpdate() {
    // After OnGameDisposed has removed its handlers the event is empty, and later ticks end here.
    if (!_onTimeUpdate.IsEmpty()) Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(_onTimeUpdate);
}

void GameResultPopup::InvokeOnGameDisposed() {
    if (!_onGameDisposed.IsEmpty()) Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(_onGameDisposed);
}

// Takes over a results request that was started before this popup opened. The loader is held until
// the reply or the failure, and both paths let go of it through the same release action.
void GameResultPopup::AdoptResultsRequest() {
    const std::shared_ptr<GameResultRequest>& request = Model().gameResultRequest;
    // A request that has ended without a reply calls nothing more: there is nothing to wait for.
    if (request->HasEnded()) return;
    const Ref<PopupController> controller = PopupController::Instance();
    if (controller) {
        controller->OpenLoading(this);
        _loadingHeld = true;
    }
    // The callbacks hold their own reference and test it before use, because the reply can come
    // after the popup has been closed.
    const Ref<GameResultPopup> self(this);
    const auto release = System::Action<>([self] {
        // The flag is cleared before the controller is called, so a second release, for example
        // after OnDestroy, does nothing.
        if (!self || !self->_loadingHeld) return;
        self->_loadingHeld = false;
        if (Ref<PopupController> popups = PopupController::Instance()) popups->CloseLoading(self.Get());
    });
    // Success handlers from before are dropped, so this popup alone handles the results. The
    // failure handlers stay, and the release is added to them.
    request->onSuccess = {};
    request->onSuccess.Add(
        System::Action<std::shared_ptr<GameResultData>>([self](std::shared_ptr<GameResultData> data) {
            if (self) self->OnResultsReceived(data);
        }));
    // Added after the handler that builds the list, so the loader covers the screen until the rows
    // are in place.
    request->onSuccess.Add(System::Action<std::shared_ptr<GameResultData>>(
        [release](std::shared_ptr<GameResultData>) { release(); }));
    request->onFail.Add(release);
}

void GameResultPopup::OnGameTimerUpdate() {
    const std::int64_t remaining = GameConfig::GetTimeRemaining();
    SetText(_newGameStartCountdown,
            ReplaceAll(Localization::GetText(kSecondsLeftKey), "%@", std::to_string(remaining)));
    // One request serves the whole life of the popup: the pointer is not reset after the reply, so
    // later ticks stop here. Before the threshold a tick changes nothing but the countdown.
    if (_gameInfoRequest || remaining > NEXT_ROUND_REQUEST_AT) return;
    // The random delay spreads the clients' requests but must end before the round does. With 10
    // seconds left the upper limit is 5.0, with 3 left it is 2.8, and with 0 left the negative
    // value is raised to 0.
    const float latest =
        std::max(0.0f, std::min(kNextRoundMaxDelay, static_cast<float>(remaining) - kNextRoundDelayMargin));
    SendGameInfoRequest(Engine::Random::Range(0.0f, latest));
}

void GameResultPopup::SendGameInfoRequest(float delay) {
    _gameInfoRequest = std::make_shared<GameInfoRequest>();
    // The request runs behind the results the player is reading, so it shows no loader and closes
    // no popups when it fails.
    _gameInfoRequest->showLoader = false;
    _gameInfoRequest->closePopupsAfterFail = CloseBehaviour::None;
    _gameInfoRequest->delay = delay;
    const Ref<GameResultPopup> self(this);
    _gameInfoRequest->onSuccess.Add(
        System::Action<std::shared_ptr<GameInfoData>>([self](std::shared_ptr<GameInfoData> data) {
            // The new data goes into the cache and not into use, because the current round is
            // still running. OnGameDisposed activates it when the round ends.
            if (self) GameConfig::SetGameDataCache(std::move(data));
        }));
    _gameInfoRequest->Request({});
}

// Switches a pending request from caching its reply to acting on it, since the round it was
// waiting for is already over. Expects _gameInfoRequest to be set; OnGameDisposed makes sure of
// that.
void GameResultPopup::HandOverOnReply() {
    const Ref<GameResultPopup> self(this);
    // The caching handler has to go, or the reply would be both stored for later and applied now.
    _gameInfoRequest->onSuccess = {};
    _gameInfoRequest->onSuccess.Add(
        System::Action<std::shared_ptr<GameInfoData>>([self](std::shared_ptr<GameInfoData> data) {
            if (self) self->OnGameDataUpdate(data);
        }));
    _gameInfoRequest->onFail = {};
    _gameInfoRequest->onFail.Add(System::Action<>([self] {
        if (!self) return;
        // Without data for the next round there is nothing to play, so a failure leads to the
        // lobby.
        if (Ref<PopupController> controller = PopupController::Instance()) controller->OpenGameplayMPLobby();
    }));
}

// Moves on when the round ends, in one of three states: the request has ended and its data is
// cached, it has ended without usable data, or it is still open or was never sent. The first opens
// the next round, the second the lobby, and the third waits for the reply.
void GameResultPopup::OnGameDisposed() {
    if (_gameInfoRequest && _gameInfoRequest->HasEnded()) {
        if (GameConfig::ActivateNextData()) {
            OpenGameplayOrLobby();
        } else if (Ref<PopupController> controller = PopupController::Instance()) {
            controller->OpenGameplayMPLobby();
        }
    } else {
        // The end can come before any tick reached the threshold. The request then goes out
        // without delay, and HandOverOnReply has an object to work on.
        if (!_gameInfoRequest) SendGameInfoRequest(0.0f);
        HandOverOnReply();
    }
    // The hand-over happens once. Dropping the tick handler as well freezes the countdown text and
    // keeps later ticks from starting anything.
    _onGameDisposed.Remove(System::Action<>(this, &GameResultPopup::OnGameDisposed));
    _onTimeUpdate.Remove(System::Action<>(this, &GameResultPopup::OnGameTimerUpdate));
}

void GameResultPopup::OnGameDataUpdate(const std::shared_ptr<GameInfoData>& data) {
    // Must come before the next call, which reads the remaining time and the buffer time from
    // GameConfig.
    GameConfig::SetData(data);
    OpenGameplayOrLobby();
}

void GameResultPopup::OpenGameplayOrLobby() {
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    // Joining a round needs more than five seconds beyond the buffer. With a buffer of 10, 16
    // seconds left opens the game, while 15 sends the player to the lobby.
    if (GameConfig::GetTimeRemaining() > GameConfig::BufferTime() + 5) {
        controller->OpenGameplay();
    } else {
        controller->OpenGameplayMPLobby();
    }
}

// --- Results ---

void GameResultPopup::OnResultsReceived(const std::shared_ptr<GameResultData>& answer) {
    const GameResultPopupModel& model = Model();
    // A missing answer or missing stats read as default stats, so the own line is still filled
    // from the model.
    const GameResultStats stats = answer && answer->stats ? *answer->stats : GameResultStats{};
    // Set before the rows are built, because FillResultItem replaces a negative rank with the
    // position of the player's own row.
    _myRankValue = stats.myRank;

    // A missing row reads as an empty one, so a broken answer still shows its place in the list.
    static const GameResultUserData kEmptyRow;
    const GameResultUserData* lastRow = nullptr;
    std::int32_t listed = 0;
    if (answer) {
        // Rows beyond MAX_ROWS are ignored; EstimatePlace relies on the same limit when it spreads
        // the remaining players.
        const std::size_t count = std::min(answer->results.size(), static_cast<std::size_t>(MAX_ROWS));
        for (std::size_t i = 0; i < count; ++i) {
            const GameResultUserData& row = answer->results[i] ? *answer->results[i] : kEmptyRow;
            const auto index = static_cast<std::int32_t>(i);
            if (index < ADVANCED_ROWS) {
                CreateAdvancedResultItem(index, row);
            } else {
                CreateResultItem(index, row);
            }
            // Points into the answer or at the static empty row, not at a copy, so it stays valid
            // for the estimate below.
            lastRow = &row;
            ++listed;
        }
    }
    if (_contentHolder) {
        // _currentPosY has moved down by the height of the rows and is negative, so its opposite
        // is the height of the content. The scroll range depends on it; the width is passed back
        // unchanged.
        _contentHolder->SetSizeDelta({_contentHolder->SizeDelta().x, -_currentPosY});
    }
    SetText(_playerCountText, std::to_string(stats.totalPlayers));

    // A positive value comes from the server or from the player's own row. Anything else means the
    // place is unknown and has to be estimated from the last listed row.
    bool placed = _myRankValue > 0;
    if (!placed) {
        const std::optional<std::int32_t> estimate =
            EstimatePlace(GameConfig::Type(), lastRow, stats.totalPlayers, listed, model.objectiveScore);
        if (estimate) {
            _myRankValue = *estimate;
            placed = true;
            // Sent for an estimated place only; a place known from the server or the list is not
            // reported from here.
            SendRatingRequest(*estimate, stats.totalPlayers);
        }
    }

    SetText(_myRank, placed ? std::to_string(_myRankValue) : "-");
    // In an Idealist round the round score is already a percentage, so 43 gives 43 %. Otherwise it
    // is a share of the maximum: 120 of 300 gives 40 %. A maximum of 0 leaves the progress at 0
    // and avoids the division.
    double progress = 0.0;
    if (GameConfig::Type() == GameType::Idealist) {
        progress = model.roundScore / 100.0;
    } else if (model.maxPossibleScore != 0) {
        progress = static_cast<double>(model.roundScore) / model.maxPossibleScore;
    }
    SetText(_myExtraData, Percent(progress) + " - " + model.longestWordFound);
    SetText(_myName, PlayerPrefsManager::GetNick());
    SetText(_myLevel, std::to_string(PlayerPrefsManager::GetLevel()));
    SetText(_myScore, GameConfig::Type() == GameType::Idealist ? FormatIdealistTime(model.objectiveScore)
                                                               : std::to_string(model.objectiveScore));
    if (_myIcon) _myIcon->GetGameObject().SetActive(true);

    // A zero, negative or non-finite rating would overwrite the stored one with a meaningless
    // value, so it is skipped. A rating of 12.5 is stored as "12.50".
    if (std::isfinite(stats.myRating) && stats.myRating > 0.0) {
        PlayerPrefsManager::SetRating(System::Format("{0:F2}", stats.myRating));
    }

    if (Ref<Achievements> achievements = Achievements::Instance()) {
        // The subtraction runs in 64 bits and is clamped afterwards, since the difference of two
        // 32-bit values may not fit into 32 bits.
        const std::int64_t scoreLeft = static_cast<std::int64_t>(model.maxPossibleScore) - model.roundScore;
        achievements->AddGameEnd(
            placed ? _myRankValue : NO_RANK, model.roundScore,
            static_cast<std::int32_t>(std::clamp<std::int64_t>(scoreLeft, INT32_MIN, INT32_MAX)),
            model.foundCorrectWordsCount, model.totalWordsCount);
    }
}

void GameResultPopup::SendRatingRequest(std::int32_t place, std::int32_t totalPlayers) {
    // The share of players ahead of this place: place 51 of 200 gives 50 / 200 = 0.25, and place 1
    // gives 0. The divisor is above 0 because EstimatePlace returns no place without players. The
    // clamp matters when the list is longer than the reported total: place 11 of 5 would give 2
    // and becomes 1.
    const double share = std::clamp((static_cast<double>(place) - 1.0) / totalPlayers, 0.0, 1.0);
    auto request = std::make_shared<SetRatingRequest>();
    request->showLoader = false;
    request->closePopupsAfterFail = CloseBehaviour::None;
    // A random wait keeps the clients of a finished round from all reporting at the same moment.
    request->delay = static_cast<float>(Engine::Random::Range(0, kRatingMaxDelaySeconds));
    request->Request({RequestArg(share)});
}

Engine::Ref<ResultItem> GameResultPopup::CreateResultItem(std::int32_t index,
                                                          const GameResultUserData& data) {
    Ref<ResultItem> row = Engine::Instantiate(_resultItemTemplate, _contentHolder.Get());
    // A row that could not be created takes up no space, because Place has not yet moved
    // _currentPosY.
    if (!row) return row;
    Place(*row);
    FillResultItem(*row, index, data);
    return row;
}

Engine::Ref<AdvancedResultItem> GameResultPopup::CreateAdvancedResultItem(std::int32_t index,
                                                                          const GameResultUserData& data) {
    Ref<AdvancedResultItem> row = Engine::Instantiate(_advancedResultItemTemplate, _contentHolder.Get());
    if (!row) return row;
    Place(*row);
    FillAdvancedResultItem(*row, index, data);
    return row;
}

// Puts the row at the current end of the list and moves that end down. Rows must therefore be
// created in ranking order. Starting from 0, holders 64 high land at 0, -66 and -132, and the end
// is then -198.
void GameResultPopup::Place(ResultItem& row) {
    _rows.emplace_back(&row);
    row.SetPosition(0.0f, _currentPosY);
    _currentPosY -= row.GetHolderSizeY() + kRowGap;
}

std::shared_ptr<Engine::Sprite> GameResultPopup::SpriteOf(const Engine::SpriteRef& ref) const {
    // An unset reference gives a null sprite without asking the resources for an empty name.
    return ref.IsSet() ? Engine::Resources::LoadSprite(ref.name) : nullptr;
}

void GameResultPopup::FillResultItem(ResultItem& row, std::int32_t index, const GameResultUserData& data) {
    Engine::SpriteRef icon;
    // A cup the map does not know gets the fallback icon, which the template has to put into the
    // map.
    if (!_iconSprites.TryGetValue(data.cup, icon)) _iconSprites.TryGetValue(kFallbackIcon, icon);
    row.SetIcon(SpriteOf(icon));
    Engine::SpriteRef label;
    _gameTypeLabelSprites.TryGetValue(RowGameType(data.gameMode), label);
    row.SetGameType(SpriteOf(label));

    row.SetUserName(data.nick);
    // The points follow the type of the round being shown, while the label above follows the game
    // mode in the player's own row.
    switch (GameConfig::Type()) {
        case GameType::Rationalist:
            row.SetPoints(std::to_string(data.rationalScore));
            break;
        case GameType::Idealist:
            row.SetPoints(FormatIdealistTime(data.idealistScore));
            break;
        default:
            row.SetPoints(std::to_string(data.classicScore));
            break;
    }
    row.SetLevel(data.level);
    row.SetIndex(index + 1);

    const std::string userId = PlayerPrefsManager::GetUserId();
    // The empty check comes first: without it, a row lacking an id would count as the player's own
    // whenever the local id is empty too.
    if (!data.udid.empty() && data.udid == userId) {
        // Runs when the server's rank is negative. Row positions start at 0 and places at 1, so
        // the row at index 4 gives place 5.
        if (_myRankValue < 0) _myRankValue = index + 1;
        row.SetTextColors(Engine::Color::White());
        row.SetBG(SpriteOf(_selfBGSprite));
        // The extra line's muted ink would not read on the violet either.
        if (auto* advanced = dynamic_cast<AdvancedResultItem*>(&row); advanced && advanced->ExtraDataText())
            advanced->ExtraDataText()->SetColor(Theme::Current()->PaletteColor("accentText"));
    } else {
        row.SetTextColors(index < ADVANCED_ROWS ? TOP_THREE_TEXT_COLOR : OTHER_TEXT_COLOR);
        const Ref<FriendsManager> friends = FriendsManager::Instance();
        // Without an id there is nobody to befriend, so the row gets the plain background and no
        // click action.
        if (data.udid.empty()) {
            row.SetBG(SpriteOf(_otherBGSprite));
            row.SetOnClick({});
        } else {
            const bool isFriend = friends && friends->IsFriend(data.udid);
            row.SetBG(SpriteOf(isFriend ? _friendBGSprite : _otherBGSprite));
            const Ref<GameResultPopup> self(this);
            const Ref<ResultItem> item(&row);
            // The id is copied because `data` is a reference into the answer, which may be gone by
            // the time the row is tapped.
            const std::string udid = data.udid;
            row.SetOnClick(System::Action<>([self, item, udid] {
                const Ref<FriendsManager> manager = FriendsManager::Instance();
                if (!self || !item || !manager) return;
                // The call returns the state after the switch, so the background is chosen from it
                // without asking IsFriend again.
                const bool now = manager->SwitchFriendshipState(udid);
                item->SetBG(self->SpriteOf(now ? self->_friendBGSprite : self->_otherBGSprite));
            }));
        }
    }

    Engine::SpriteRef levelBG;
    // The keys 2 and 3 are the ones the template adds to this map.
    _levelBGSprites.TryGetValue(data.level == kTopLevel ? 3 : 2, levelBG);
    row.SetLevelBG(SpriteOf(levelBG));
}

void GameResultPopup::FillAdvancedResultItem(AdvancedResultItem& row, std::int32_t index,
                                             const GameResultUserData& data) {
    // The shared part has to come first: it sets the colours and also recognizes the player's own
    // row.
    FillResultItem(row, index, data);
    // The extra line measures the classic score against the classic maximum, whatever type the
    // round has. A score of 163 out of 300 reads "54.3 %"; a maximum of 0 reads as a share of 0.
    const std::int32_t maximum = GameConfig::GetMaxPossibleScore(GameType::Classic);
    const double share = maximum == 0 ? 0.0 : static_cast<double>(data.classicScore) / maximum;
    row.SetExtraData(Percent(share) + " - " + data.longestWord);
}

// --- Place estimate and texts ---

std::optional<std::int32_t> GameResultPopup::EstimatePlace(GameType type, const GameResultUserData* lastRow,
                                                           std::int32_t totalPlayers, std::int32_t listedRows,
                                                           std::int32_t objectiveScore) {
    // Estimates a place below the list by how far the player's result lies behind the last listed
    // row. The distance becomes a fraction, and the fraction is spread over the players who are
    // not listed. Without a last row or a player count there is nothing to measure against.
    if (lastRow == nullptr || listedRows <= 0 || totalPlayers <= 0) return std::nullopt;
    // Within 32 bits even for a row count at its limit.
    const double lowest = std::min(static_cast<double>(listedRows) + 1.0,
                                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    // At least `lowest`, because the total can be smaller than the list, and std::clamp needs its
    // bounds in order.
    const double highest = std::max(lowest, static_cast<double>(totalPlayers));
    // Stays 1, which means the last place, when the last listed row of an Idealist round has no
    // time.
    float fraction = 1.0f;
    if (type == GameType::Classic || type == GameType::Rationalist) {
        const std::int32_t last = type == GameType::Classic ? lastRow->classicScore : lastRow->rationalScore;
        // A last score of 0 cannot serve as a divisor and says nothing about distance, so the
        // place is drawn at random. The clamp also covers a total too small for the range of the
        // draw.
        if (last == 0) {
            const std::int32_t drawn = Engine::Random::Range(MAX_ROWS + 1, totalPlayers);
            return static_cast<std::int32_t>(std::clamp(static_cast<double>(drawn), lowest, highest));
        }
        // With 200 in the last row and 50 for the player the fraction is 150 / 200 = 0.75. If 400
        // players are outside the list, the place is MAX_ROWS + 300. A score of 0 gives 1 and thus
        // the last place.
        fraction = static_cast<float>(static_cast<double>(last) - objectiveScore) / static_cast<float>(last);
    } else if (lastRow->idealistScore != NO_IDEALIST_TIME) {
        const std::int32_t last = lastRow->idealistScore;
        // Here less time is better, so the distance runs from the last listed time up to
        // NO_IDEALIST_TIME. Having no time at all gives 1.
        fraction = static_cast<float>(static_cast<double>(objectiveScore) - last) /
                   static_cast<float>(static_cast<double>(NO_IDEALIST_TIME) - last);
    }
    // Single precision as the ranking was designed; nearbyint rounds halves to even.
    const float spread = fraction * static_cast<float>(static_cast<double>(totalPlayers) - MAX_ROWS);
    const double place = static_cast<double>(std::nearbyint(spread)) + MAX_ROWS;
    // A value that is not finite cannot be converted to an integer, so it counts as the last
    // place.
    if (!std::isfinite(place)) return static_cast<std::int32_t>(highest);
    // The lower bound keeps the player below the listed rows even when the result equals or beats
    // the last one and the fraction is 0 or negative.
    return static_cast<std::int32_t>(std::clamp(place, lowest, highest));
}

std::string GameResultPopup::FormatIdealistTime(std::int32_t milliseconds) {
    return std::to_string(milliseconds / 1000) + "\"" + std::to_string(milliseconds % 1000);
}

// --- Template ---
// Places are canvas units of the 375 by 667 game canvas, x from the left and y from the top; colours,
// sprites and type sizes come from the theme.

namespace {

using Engine::RectTransform;

constexpr float kMargin = 12.0f;
// The layout follows from these values: the width is 351, the list starts at 64 + 80 + 12 = 156,
// the own line at 667 - 12 - 72 = 583, and the list is 583 - 12 - 156 = 415 high. A change to the
// header or the own line resizes the list.
constexpr float kWidth = 375.0f - 2.0f * kMargin;
constexpr float kHeaderTop = 64.0f;
constexpr float kHeaderHeight = 80.0f;
constexpr float kOwnLineHeight = 72.0f;
constexpr float kOwnLineTop = 667.0f - kMargin - kOwnLineHeight;
constexpr float kListTop = kHeaderTop + kHeaderHeight + 12.0f;
constexpr float kListHeight = kOwnLineTop - 12.0f - kListTop;

// A label on a rect at (x, y) of `parent`; server data is shown as it is and cut with an ellipsis.
Ref<Engine::Text> DataLabel(Engine::Transform& parent, std::string name, float x, float y, float width,
                            float height, std::string_view style, std::string_view color,
                            Engine::TextAnchor alignment) {
    Ref<Engine::Text> label = UiKit::AddLabel(*UiKit::TopLeft(parent, std::move(name), x, y, width, height),
                                              "", style, color, alignment);
    // Nicknames and words may contain tags; with rich text off they appear as typed and cannot
    // change the look of the line.
    label->SetSupportRichText(false);
    label->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
    return label;
}

}  // namespace

const Engine::Template<GameResultPopup>& GameResultPopup::Template() {
    // Built and registered on the first call and then kept, so later calls return the same
    // template.
    static const Engine::Template<GameResultPopup> value = [] {
        Engine::Template<GameResultPopup> made("GameResultPopup", [](Engine::GameObject& root) {
            const std::shared_ptr<const Theme> theme = Theme::Current();
            // An opaque screen: nothing of the scene shows through.
            UiKit::ScreenRoot(root);
            Ref<GameResultPopup> popup = root.AddComponent<GameResultPopup>();
            Engine::Transform& screen = root.GetTransform();

            // Top bar: the way back to the menu.
            popup->_closeButton = UiKit::CloseCross(screen);
            popup->_newGameStartCountdown =
                DataLabel(screen, "SecondsLeft", 64.0f, 10.0f, 375.0f - 64.0f - kMargin, 44.0f, "heading",
                          "onBackground", Engine::TextAnchor::MiddleRight);

            // Header: the objective with its label, and the number of players.
            UiKit::ShadowBehind(screen, "Header", kMargin, kHeaderTop, kWidth, kHeaderHeight);
            Ref<RectTransform> header =
                UiKit::TopLeft(screen, "Header", kMargin, kHeaderTop, kWidth, kHeaderHeight);
            UiKit::AddImage(*header, "ui/card", "card")->SetRaycastTarget(false);
            popup->_objectiveLabel = DataLabel(*header, "ObjectiveLabel", 16.0f, 10.0f, 200.0f, 22.0f,
                                               "caption", "inkMuted", Engine::TextAnchor::MiddleLeft);
            popup->_objectiveText = DataLabel(*header, "Objective", 16.0f, 34.0f, 200.0f, 36.0f, "display",
                                              "ink", Engine::TextAnchor::MiddleLeft);
            // The icon starts at 225 and ends at 253; the count beside it starts at 257, which
            // leaves a gap of 4.
            Ref<RectTransform> people =
                UiKit::TopLeft(*header, "People", kWidth - 16.0f - 110.0f, 26.0f, 28.0f, 28.0f);
            UiKit::AddImage(*people, "ui/people", "ink")->SetRaycastTarget(false);
            popup->_playerCountText = DataLabel(*header, "PlayerCount", kWidth - 16.0f - 78.0f, 22.0f, 78.0f,
                                                36.0f, "heading", "ink", Engine::TextAnchor::MiddleLeft);

            // The ranking on a white card, scrolled inside its viewport.
            UiKit::ShadowBehind(screen, "List", kMargin, kListTop, kWidth, kListHeight);
            Ref<RectTransform> list = UiKit::TopLeft(screen, "List", kMargin, kListTop, kWidth, kListHeight);
            UiKit::AddImage(*list, "ui/card", "card");
            Ref<RectTransform> viewport = UiKit::Stretch(*list, "Viewport", 6.0f);
            viewport->GetGameObject().AddComponent<Engine::RectMask>();
            // A clear pointer target, so a drag anywhere in the list scrolls it.
            UiKit::AddImage(*viewport, "", Engine::Color::Clear());
            // Attached to the top edge of the viewport with its pivot at the top, so the height
            // set in OnResultsReceived grows downwards and rows at negative y lie inside it.
            popup->_contentHolder = UiKit::Rect(*viewport, "Rows", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                                                {0.0f, 0.0f}, {0.5f, 1.0f});
            popup->_scrollRect = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
            popup->_scrollRect->SetViewport(viewport);
            popup->_scrollRect->SetContent(popup->_contentHolder);
            popup->_scrollRect->SetHorizontal(false);
            popup->_scrollRect->SetVertical(true);
            popup->_scrollRect->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
            popup->_resultItemTemplate = ResultItem::Template();
            popup->_advancedResultItemTemplate = AdvancedResultItem::Template();

            // The own line on the game type's bottom area.
            Ref<RectTransform> own =
                UiKit::TopLeft(screen, "OwnLine", kMargin, kOwnLineTop, kWidth, kOwnLineHeight);
            // The classic area is the starting sprite; OnStartedOpening swaps it for the one of
            // the current type.
            popup->_bottomAreaImage = UiKit::AddImage(*own, "ui/bottom_classic", Engine::Color::White());
            popup->_myRank = DataLabel(*own, "Rank", 8.0f, 20.0f, 44.0f, 32.0f, "heading", "onBackground",
                                       Engine::TextAnchor::MiddleCenter);
            Ref<RectTransform> badge = UiKit::TopLeft(*own, "Badge", 56.0f, 22.0f, 28.0f, 28.0f);
            popup->_myIcon = UiKit::AddImage(*badge, "ui/cup_pro", Engine::Color::White());
            popup->_myIcon->SetPreserveAspect(true);
            popup->_myIcon->SetRaycastTarget(false);
            popup->_myName = DataLabel(*own, "Name", 90.0f, 14.0f, 150.0f, 24.0f, "body", "onBackground",
                                       Engine::TextAnchor::MiddleLeft);
            popup->_myExtraData = DataLabel(*own, "Extra", 90.0f, 38.0f, 150.0f, 20.0f, "caption",
                                            "onBackground", Engine::TextAnchor::MiddleLeft);
            Ref<RectTransform> level = UiKit::TopLeft(*own, "Level", 244.0f, 22.0f, 28.0f, 28.0f);
            UiKit::AddImage(*level, "ui/level_2", Engine::Color::White())->SetRaycastTarget(false);
            popup->_myLevel =
                UiKit::AddLabel(*UiKit::Stretch(*level, "Number"), "", "caption", "onBackground");
            // Ends 8 units before the right edge. It starts at 273, just past the level badge,
            // which ends at 272, so neither can be widened alone.
            popup->_myScore = DataLabel(*own, "Score", kWidth - 8.0f - 70.0f, 20.0f, 70.0f, 32.0f, "heading",
                                        "onBackground", Engine::TextAnchor::MiddleRight);

            // The sprites the rows and the bottom area pick from.
            popup->_selfBGSprite = Engine::SpriteRef("ui/row_self");
            popup->_otherBGSprite = Engine::SpriteRef("ui/row_other");
            popup->_friendBGSprite = Engine::SpriteRef("ui/row_friend");
            const std::pair<GameType, const char*> types[] = {{GameType::Classic, "classic"},
                                                              {GameType::Rationalist, "rationalist"},
                                                              {GameType::Idealist, "idealist"}};
            // Both maps are built from the same names, so a new game type needs a label and a
            // bottom area sprite named alike.
            for (const auto& [type, name] : types) {
                popup->_gameTypeLabelSprites.Add(type,
                                                 Engine::SpriteRef(std::string("ui/row_label_") + name));
                popup->_gameTypeBottomAreaSprites.Add(type,
                                                      Engine::SpriteRef(std::string("ui/bottom_") + name));
            }
            // These keys are compared with the cup name from the server, and "pro" must stay among
            // them because it is the fallback.
            for (const char* cup : {"gold", "silver", "bronze", "pro"}) {
                popup->_iconSprites.Add(cup, Engine::SpriteRef(std::string("ui/cup_") + cup));
            }
            popup->_levelBGSprites.Add(2, Engine::SpriteRef("ui/level_2"));
            popup->_levelBGSprites.Add(3, Engine::SpriteRef("ui/level_3"));
            return popup;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
