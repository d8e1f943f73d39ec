// The online results screen, opened by the round screen at 15 s left of an online cycle with the round's
// GameResultPopupModel: the ranking as the server returns it (the top three with extra detail), the
// player's own line, the seconds left, and at the cycle's end the hand-over to the next round or the
// online lobby. When the server gives no place it estimates one and reports the player's percentile.
// Built from the template "GameResultPopup" (PopupController::OpenGameResultPopup).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "game/popups/PopupOf.h"
#include "game/results/GameResultPopupModel.h"
#include "game/results/GameTypeSpriteDictionary.h"
#include "game/results/IntSpriteDictionary.h"
#include "game/results/StringSpriteDictionary.h"
#include "game/round/GameType.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Engine {
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class AdvancedResultItem;
class GameInfoData;
class GameInfoRequest;
class GameResultData;
class GameResultUserData;
class ResultItem;

class GameResultPopup : public PopupOf<GameResultPopupModel> {
public:
    RT_CLASS(GameResultPopup);

    GameResultPopup() = default;

    // The registered template "GameResultPopup".
    static const Engine::Template<GameResultPopup>& Template();

    // Rows the server lists at most, and the place given to its last one.
    static constexpr std::int32_t MAX_ROWS = 200;
    // Rows shown with extra detail.
    static constexpr std::int32_t ADVANCED_ROWS = 3;
    // An Idealist time of this many milliseconds means no longest word.
    static constexpr std::int32_t NO_IDEALIST_TIME = 90000;
    // Seconds left at which the next round is fetched ahead.
    static constexpr std::int64_t NEXT_ROUND_REQUEST_AT = 5;
    // The rank the achievements get when the player has no place.
    static constexpr std::int32_t NO_RANK = 10000;
    // Row text colours of other players: the top three, and the rest.
    static constexpr Engine::Color TOP_THREE_TEXT_COLOR{0.5f, 0.0f, 0.1f, 1.0f};
    static constexpr Engine::Color OTHER_TEXT_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

    // The player's place when the server gave none: linear between the last listed row's score (place
    // 200) and the worst (place totalPlayers), rounded half to even, kept in [listedRows + 1,
    // max(listedRows + 1, totalPlayers)] so an unlisted player never lands on a listed place. A last
    // row without a Classic or Rationalist score draws a place from 201 up. None without rows or players.
    static std::optional<std::int32_t> EstimatePlace(GameType type, const GameResultUserData* lastRow,
                                                     std::int32_t totalPlayers, std::int32_t listedRows,
                                                     std::int32_t objectiveScore);
    // Seconds, a double quote, then the milliseconds without leading zeros: 12345 is 12"345, 12045 12"45.
    static std::string FormatIdealistTime(std::int32_t milliseconds);

    void OnCreate() override;
    void OnStartedOpening() override;
    void OnCompletedOpening() override;
    void OnStartedClosing() override;

    // The seconds-left text, and the next round's request once 5 s or less are left.
    void OnGameTimerUpdate();
    // Fills the ranking, the player count and the own line; estimates and reports a missing place.
    void OnResultsReceived(const std::shared_ptr<GameResultData>& answer);
    Engine::Ref<ResultItem> CreateResultItem(std::int32_t index, const GameResultUserData& data);
    Engine::Ref<AdvancedResultItem> CreateAdvancedResultItem(std::int32_t index,
                                                             const GameResultUserData& data);
    void FillResultItem(ResultItem& row, std::int32_t index, const GameResultUserData& data);
    void FillAdvancedResultItem(AdvancedResultItem& row, std::int32_t index, const GameResultUserData& data);
    // The end of the cycle: the next round when it is there (or when its reply comes), else the lobby.
    void OnGameDisposed();
    // A next-round reply that came after the end of the cycle: it becomes the round at once.
    void OnGameDataUpdate(const std::shared_ptr<GameInfoData>& data);
    // The round screen while more than BufferTime + 5 s are left, else the online lobby.
    void OpenGameplayOrLobby();

    // Clock relays, joined to GameConfig's events while the screen is open.
    void InvokeOnTimeUpdate();
    void InvokeOnGameDisposed();

    // What the screen shows and did, for tests.
    std::int32_t MyRankValue() const { return _myRankValue; }
    float CurrentPosY() const { return _currentPosY; }
    const std::shared_ptr<GameInfoRequest>& GameInfoRequestSent() const { return _gameInfoRequest; }
    const std::vector<Engine::Ref<ResultItem>>& Rows() const { return _rows; }
    const Engine::Ref<Engine::RectTransform>& ContentHolder() const { return _contentHolder; }
    const Engine::Ref<Engine::Image>& BottomAreaImage() const { return _bottomAreaImage; }
    const Engine::Ref<Engine::Text>& PlayerCountText() const { return _playerCountText; }
    const Engine::Ref<Engine::Text>& ObjectiveText() const { return _objectiveText; }
    const Engine::Ref<Engine::Text>& ObjectiveLabel() const { return _objectiveLabel; }
    const Engine::Ref<Engine::Text>& NewGameStartCountdown() const { return _newGameStartCountdown; }
    const Engine::Ref<Engine::Text>& MyRank() const { return _myRank; }
    const Engine::Ref<Engine::Text>& MyScore() const { return _myScore; }
    const Engine::Ref<Engine::Text>& MyLevel() const { return _myLevel; }
    const Engine::Ref<Engine::Text>& MyName() const { return _myName; }
    const Engine::Ref<Engine::Text>& MyExtraData() const { return _myExtraData; }
    const Engine::Ref<Engine::Image>& MyIcon() const { return _myIcon; }

protected:
    void OnDestroy() override;

private:
    // The results request of the model, when its reply has not come yet: its reply fills the screen, and
    // the loading overlay shows until it ends.
    void AdoptResultsRequest();
    void SendRatingRequest(std::int32_t place, std::int32_t totalPlayers);
    // A next-round request whose reply is stored as the next round.
    void SendGameInfoRequest(float delay);
    // The end of the cycle came first: the pending reply becomes the round, a failure opens the lobby.
    void HandOverOnReply();
    void LeaveClock();
    // The sprite a template reference names; null for an empty one.
    std::shared_ptr<Engine::Sprite> SpriteOf(const Engine::SpriteRef& ref) const;
    // Puts the new row under the previous one and keeps it.
    void Place(ResultItem& row);

    // Editor references, set by the template.
    Engine::Ref<Engine::RectTransform> _contentHolder;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::Ref<Engine::Image> _bottomAreaImage;
    Engine::Ref<Engine::Text> _playerCountText;
    Engine::Ref<Engine::Text> _objectiveText;
    Engine::Ref<Engine::Text> _objectiveLabel;
    Engine::Ref<Engine::Text> _newGameStartCountdown;
    Engine::Template<ResultItem> _resultItemTemplate;
    Engine::Template<AdvancedResultItem> _advancedResultItemTemplate;
    Engine::SpriteRef _selfBGSprite;
    Engine::SpriteRef _otherBGSprite;
    Engine::SpriteRef _friendBGSprite;
    GameTypeSpriteDictionary _gameTypeLabelSprites;
    GameTypeSpriteDictionary _gameTypeBottomAreaSprites;
    StringSpriteDictionary _iconSprites;
    IntSpriteDictionary _levelBGSprites;
    Engine::Ref<Engine::Text> _myRank;
    Engine::Ref<Engine::Text> _myScore;
    Engine::Ref<Engine::Text> _myLevel;
    Engine::Ref<Engine::Text> _myName;
    Engine::Ref<Engine::Text> _myExtraData;
    Engine::Ref<Engine::Image> _myIcon;
    Engine::Ref<Engine::ScrollRect> _scrollRect;

    std::int32_t _myRankValue = -1;
    float _currentPosY = 0.0f;
    System::Chain<System::Action<>> _onTimeUpdate;
    System::Chain<System::Action<>> _onGameDisposed;
    std::shared_ptr<GameInfoRequest> _gameInfoRequest;

    std::vector<Engine::Ref<ResultItem>> _rows;
    // The opening runs once: a screen shown again after one over it closed does not rejoin the clock.
    bool _opened = false;
    bool _loadingHeld = false;
};
