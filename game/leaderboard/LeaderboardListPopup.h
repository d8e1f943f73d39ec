// The base of the two leaderboard lists: asks the game server for one ranking, shows up to 100 rows under
// each other in a scrolled card and the player's own line below it. A row of another player opens that
// player's profile; when the list comes back on top, that row's background follows the friend state the
// profile may have changed. The lists' own parts are set by their templates (LeaderboardRatingPopup,
// LeaderboardGameTypePopup).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "engine/SpriteRef.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "game/leaderboard/LeaderboardItem.h"
#include "game/popups/Popup.h"
#include "game/results/IntSpriteDictionary.h"
#include "game/results/StringSpriteDictionary.h"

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

class LeaderboardData;
class LeaderboardDataItem;
class LeaderboardRequest;

class LeaderboardListPopup : public Popup {
public:
    RT_CLASS(LeaderboardListPopup);

    // Rows shown at most.
    static constexpr std::int32_t MAX_ROWS = 100;
    // Where the first row's top sits, and the gap under each row.
    static constexpr float FIRST_ROW_Y = -2.0f;
    static constexpr float ROW_GAP = 2.0f;
    // The level whose badge gets the top tier's background.
    static constexpr std::int32_t TOP_LEVEL = 50;
    // Row text colours: the player's own row, and the others.
    static constexpr Engine::Color SELF_TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color OTHER_TEXT_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

    LeaderboardListPopup() = default;

    // Wires the close button.
    void OnCreate() override;
    // Back on top after a profile that a row opened: that row's background follows the friend state.
    void OnStartedOpening() override;

    // The list's row slots: the rating list keeps none, the per-type list keeps 100 for reuse. The base
    // keeps none.
    virtual void SetItemAtIndex(std::int32_t index, Engine::Ref<LeaderboardItem> item);
    virtual Engine::Ref<LeaderboardItem> GetItemAtIndex(std::int32_t index);

    // Fills the rows (at most MAX_ROWS), hides the slots after them, sizes the content and fills the own
    // line. A null answer shows no rows.
    void OnLeaderboardDataReceived(const std::shared_ptr<LeaderboardData>& data);
    // Takes the slot's row (or creates one), places it under the previous row and fills it.
    Engine::Ref<LeaderboardItem> CreateLeaderboardItem(std::int32_t index, const LeaderboardDataItem& data);
    void FillLeaderboardItem(LeaderboardItem& item, std::int32_t index, const LeaderboardDataItem& data);

    // What the list shows and did, for tests.
    float CurrentPosY() const { return _currentPosY; }
    const std::string& VisitedUserId() const { return _visitedUserId; }
    const std::shared_ptr<LeaderboardRequest>& LastRequest() const { return _lastRequest; }
    const Engine::Ref<Engine::RectTransform>& ContentHolder() const { return _contentHolder; }
    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }
    const Engine::Ref<Engine::Image>& BottomAreaImage() const { return _bottomAreaImage; }
    const Engine::Ref<Engine::Text>& MyRank() const { return _myRank; }
    const Engine::Ref<Engine::Text>& MyLevel() const { return _myLevel; }
    const Engine::Ref<Engine::Text>& MyRating() const { return _myRating; }
    const Engine::Ref<Engine::Text>& MyName() const { return _myName; }
    const Engine::SpriteRef& SelfBGSprite() const { return _selfBGSprite; }
    const Engine::SpriteRef& OtherBGSprite() const { return _otherBGSprite; }
    const Engine::SpriteRef& FriendBGSprite() const { return _friendBGSprite; }
    const Engine::SpriteRef& LabelSprite() const { return _labelSprite; }

protected:
    // The parts both lists share, on a screen whose header ends at `listTop`: the close cross, the
    // scrolled card of rows, the own line on its bottom area, the row template and the sprites.
    static void BuildList(LeaderboardListPopup& popup, Engine::Transform& screen, float listTop);

    // Sends "high.php" with this game mode and period (the list closes on failure, the overlay shows).
    // The answer fills the list while the list exists and `stillWanted` (when given) says yes.
    void SendLeaderboardRequest(std::int32_t gameMode, std::int32_t period,
                                std::function<bool()> stillWanted = {});
    // The sprite a template reference names; null for an empty one.
    static std::shared_ptr<Engine::Sprite> SpriteOf(const Engine::SpriteRef& ref);

    // Editor references, set by the template.
    Engine::Ref<Engine::RectTransform> _contentHolder;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::SpriteRef _labelSprite;
    Engine::SpriteRef _selfBGSprite;
    Engine::SpriteRef _otherBGSprite;
    Engine::SpriteRef _friendBGSprite;
    Engine::Ref<Engine::Image> _bottomAreaImage;
    Engine::Ref<Engine::Text> _myRank;
    Engine::Ref<Engine::Text> _myLevel;
    Engine::Ref<Engine::Text> _myRating;
    Engine::Ref<Engine::Text> _myName;
    Engine::Template<LeaderboardItem> _leaderboardItemTemplate;
    IntSpriteDictionary _levelBGSprites;
    StringSpriteDictionary _iconSprites;
    Engine::Ref<Engine::ScrollRect> _scrollRect;

    float _currentPosY = FIRST_ROW_Y;
    std::string _visitedUserId;
    Engine::Ref<LeaderboardItem> _visitedUserItem;
    std::shared_ptr<LeaderboardRequest> _lastRequest;

private:
    static void OnCloseButtonClick();
};
