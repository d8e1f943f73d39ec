/*
 * Fills a scrolled list of leaderboard rows and the player's own line from a server answer, and
 * supplies the shared layout for lists built on it. SendLeaderboardRequest leads to
 * OnLeaderboardDataReceived, which fills the slots one after another from the top, with
 * _currentPosY as the running position that also gives the content height. Rows are kept between
 * answers through SetItemAtIndex and GetItemAtIndex, which a derived list must provide. A tapped
 * row opens a profile and is remembered, so its friend colour can be brought up to date when the
 * list opens again.
 */
#include "game/leaderboard/LeaderboardListPopup.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/server/LeaderboardData.h"
#include "game/server/LeaderboardDataItem.h"
#include "game/server/LeaderboardRequest.h"
#include "game/server/RequestArg.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LeaderboardListPopup, "LeaderboardListPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

constexpr const char* kFallbackIcon = "pro";
// These keys name a badge sprite, not a player level.
constexpr std::int32_t kTopLevelBG = 3;
constexpr std::int32_t kLevelBG = 2;

void SetText(const Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

// Without a friends manager nobody counts as a friend, so rows take the ordinary background.
bool IsFriend(const std::string& udid) {
    const Ref<FriendsManager> friends = FriendsManager::Instance();
    return friends && friends->IsFriend(udid);
}

}  // namespace

void LeaderboardListPopup::OnCreate() {
    Popup::OnCreate();
    if (_closeButton)
        _closeButton->AddButtonClickListener(System::Action<>(&LeaderboardListPopup::OnCloseButtonClick));
}

// Runs when the list first opens and when it returns from a profile. On the first opening no user
// has been visited and nothing happens; after a profile the tapped row alone is repainted, without
// a new request, and the visit is then forgotten.
void LeaderboardListPopup::OnStartedOpening() {
    Popup::OnStartedOpening();
    if (_visitedUserId.empty()) return;
    if (_visitedUserItem)
        _visitedUserItem->SetBG(SpriteOf(IsFriend(_visitedUserId) ? _friendBGSprite : _otherBGSprite));
    _visitedUserId.clear();
    _visitedUserItem = nullptr;
}

// The base keeps no rows: this drops the item and GetItemAtIndex finds none. Left so, each answer
// would add new rows and never hide old ones, so a derived list must override both with the same
// storage.
void LeaderboardListPopup::SetItemAtIndex(std::int32_t, Ref<LeaderboardItem>) {}

Ref<LeaderboardItem> LeaderboardListPopup::GetItemAtIndex(std::int32_t) { return nullptr; }

void LeaderboardListPopup::SendLeaderboardRequest(std::int32_t gameMode, std::int32_t period,
                                                  std::function<bool()> stillWanted) {
    auto request = std::make_shared<LeaderboardRequest>();
    request->closePopupsAfterFail = CloseBehaviour::CloseLast;
    request->showLoader = true;
    // The answer may come after the list closed (a tap on close under the overlay's fade), or after
    // the player moved on to another period: it then fills nothing.
    const Ref<LeaderboardListPopup> self(this);
    // The handler is attached before the request is sent, so no answer can slip past it. An empty
    // stillWanted means the answer is wanted as long as the list exists.
    request->onSuccess.Add(System::Action<std::shared_ptr<LeaderboardData>>(
        [self, stillWanted = std::move(stillWanted)](const std::shared_ptr<LeaderboardData>& data) {
            if (!self) return;
            if (stillWanted && !stillWanted()) return;
            self->OnLeaderboardDataReceived(data);
        }));
    _lastRequest = request;
    request->Request({RequestArg(gameMode), RequestArg(period)});
}

// Null data is treated as an empty answer: all rows are hidden, and the own line shows rank 0 and
// no rating.
void LeaderboardListPopup::OnLeaderboardDataReceived(const std::shared_ptr<LeaderboardData>& data) {
    _currentPosY = FIRST_ROW_Y;
    const std::size_t listed = data ? data->results.size() : 0;
    // The size is capped before it is narrowed, so an answer of any length gives a count from 0 to
    // MAX_ROWS.
    const auto shown = static_cast<std::int32_t>(std::min(listed, static_cast<std::size_t>(MAX_ROWS)));
    static const LeaderboardDataItem kEmptyRow;
    for (std::int32_t index = 0; index < shown; ++index) {
        const std::shared_ptr<LeaderboardDataItem>& row = data->results[static_cast<std::size_t>(index)];
        // A null entry is filled as an empty row instead of being skipped. Skipping would leave a
        // slot unfilled, and with it a gap that ends the hiding loop below too early.
        CreateLeaderboardItem(index, row ? *row : kEmptyRow);
    }
    // Slots fill from the top, so the first empty one ends the rows left over from a longer answer.
    for (std::int32_t index = shown; index < MAX_ROWS; ++index) {
        const Ref<LeaderboardItem> item = GetItemAtIndex(index);
        if (!item) break;
        item->GetGameObject().SetActive(false);
    }
    // The position has run downward into negative values, so its negation is the height: three
    // rows of 46 units from -2 end at -140 and make the content 140 high. The width is passed back
    // unchanged.
    if (_contentHolder) _contentHolder->SetSizeDelta({_contentHolder->SizeDelta().x, -_currentPosY});

    // Rank and rating come from the answer, while the name and level come from the values stored
    // on the device.
    SetText(_myRank, std::to_string(data ? data->rank : 0));
    SetText(_myName, PlayerPrefsManager::GetNick());
    SetText(_myLevel, std::to_string(PlayerPrefsManager::GetLevel()));
    SetText(_myRating, data ? data->score : std::string());
}

// Reuses the slot's row or makes and stores one. When no row can be made it returns null before
// _currentPosY moves, so a failed row takes up no space.
Ref<LeaderboardItem> LeaderboardListPopup::CreateLeaderboardItem(std::int32_t index,
                                                                 const LeaderboardDataItem& data) {
    Ref<LeaderboardItem> item = GetItemAtIndex(index);
    if (!item) {
        if (!_contentHolder || _leaderboardItemTemplate.IsEmpty()) return nullptr;
        item = Engine::Instantiate(_leaderboardItemTemplate, _contentHolder.Get());
        if (!item) return nullptr;
        SetItemAtIndex(index, item);
    } else {
        item->GetGameObject().SetActive(true);
    }
    item->SetPosition(0.0f, _currentPosY);
    // Moved on only after the row is placed, so the value is always where the next row goes.
    _currentPosY -= item->GetHolderSizeY() + ROW_GAP;
    FillLeaderboardItem(*item, index, data);
    return item;
}

// Sets every part of the row in each branch, since the slot may still hold another player's
// sprites, colours and click action.
void LeaderboardListPopup::FillLeaderboardItem(LeaderboardItem& item, std::int32_t index,
                                               const LeaderboardDataItem& data) {
    Engine::SpriteRef icon;
    // A cup that is unknown or empty falls back to "pro". If that is not registered either, the
    // reference stays unset and the icon is given a null sprite.
    if (!_iconSprites.TryGetValue(data.cup, icon)) _iconSprites.TryGetValue(kFallbackIcon, icon);
    item.SetIcon(SpriteOf(icon));
    // A list of no game type (the ratings) shows no label.
    const std::shared_ptr<Engine::Sprite> label = SpriteOf(_labelSprite);
    if (item.GameTypeImage()) item.GameTypeImage()->GetGameObject().SetActive(label != nullptr);
    item.SetGameType(label);
    item.SetUserName(data.nick);
    item.SetPoints(data.score);
    item.SetLevel(data.level);
    item.SetIndex(index + 1);

    // The check for an empty id matters when the player has no id yet: two empty ids are equal,
    // and a nameless row would otherwise pass for the player's own.
    if (data.udid == PlayerPrefsManager::GetUserId() && !data.udid.empty()) {
        item.SetBG(SpriteOf(_selfBGSprite));
        item.SetTextColors(SELF_TEXT_COLOR);
        // A reused slot may have held a clickable row.
        item.SetOnClick({});
    } else {
        item.SetTextColors(OTHER_TEXT_COLOR);
        if (data.udid.empty()) {
            item.SetBG(SpriteOf(_otherBGSprite));
            item.SetOnClick({});
        } else {
            item.SetBG(SpriteOf(IsFriend(data.udid) ? _friendBGSprite : _otherBGSprite));
            const Ref<LeaderboardListPopup> self(this);
            const Ref<LeaderboardItem> row(&item);
            // The id is copied because the click comes long after this call, when the row data
            // behind the reference may be gone.
            const std::string udid = data.udid;
            item.SetOnClick(System::Action<>([self, row, udid] {
                if (!self) return;
                const Ref<PopupController> controller = PopupController::Instance();
                if (!controller) return;
                // The visit is recorded before the profile opens, so it is in place whenever the
                // list's opening hook next runs.
                self->_visitedUserId = udid;
                self->_visitedUserItem = row;
                controller->OpenProfile(udid);
            }));
        }
    }

    Engine::SpriteRef levelBG;
    // The comparison is for equality, so a level above TOP_LEVEL gets the ordinary badge again.
    _levelBGSprites.TryGetValue(data.level == TOP_LEVEL ? kTopLevelBG : kLevelBG, levelBG);
    item.SetLevelBG(SpriteOf(levelBG));
}

std::shared_ptr<Engine::Sprite> LeaderboardListPopup::SpriteOf(const Engine::SpriteRef& ref) {
    return ref.IsSet() ? Engine::Resources::LoadSprite(ref.name) : nullptr;
}

// Closes whatever popup is on top of the stack, which is this list when its own close button can
// be tapped.
void LeaderboardListPopup::OnCloseButtonClick() {
    if (const Ref<PopupController> controller = PopupController::Instance()) controller->CloseLast();
}

// --- Template parts ---
// Places are canvas units of the 375 by 667 game canvas, x from the left and y from the top; colours,
// sprites and type sizes come from the theme.

namespace {

constexpr float kMargin = 12.0f;
constexpr float kWidth = 375.0f - 2.0f * kMargin;
constexpr float kOwnLineHeight = 64.0f;
// The own line starts at 667 - 64 = 603, and the list's height is measured up from there.
constexpr float kOwnLineTop = 667.0f - kOwnLineHeight;
constexpr float kOwnLineOverhang = 30.0f;

// Server data and the player's nickname are shown as they are, never read as markup, and cut with an
// ellipsis when they do not fit.
Ref<Engine::Text> DataLabel(Engine::Transform& parent, std::string name, float x, float y, float width,
                            float height, std::string_view style, std::string_view color,
                            Engine::TextAnchor alignment) {
    Ref<Engine::Text> label = UiKit::AddLabel(*UiKit::TopLeft(parent, std::move(name), x, y, width, height),
                                              "", style, color, alignment);
    label->SetSupportRichText(false);
    label->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
    return label;
}

}  // namespace

// Builds the parts every such list shares and sets the references the other methods fill. The list
// takes the room between listTop and 12 units above the own line: a listTop of 100 gives 603 - 12
// - 100 = 491. _labelSprite is left unset here, so rows show no type label unless the caller gives
// one.
void LeaderboardListPopup::BuildList(LeaderboardListPopup& popup, Engine::Transform& screen, float listTop) {
    popup._closeButton = UiKit::CloseCrossAtRight(screen);

    // The rows on a white card, scrolled inside its viewport.
    const float listHeight = kOwnLineTop - 12.0f - listTop;
    UiKit::ShadowBehind(screen, "List", kMargin, listTop, kWidth, listHeight);
    Ref<RectTransform> list = UiKit::TopLeft(screen, "List", kMargin, listTop, kWidth, listHeight);
    UiKit::AddImage(*list, "ui/card", "card");
    Ref<RectTransform> viewport = UiKit::Stretch(*list, "Viewport", 6.0f);
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    // A clear pointer target, so a drag anywhere in the list scrolls it.
    UiKit::AddImage(*viewport, "", Engine::Color::Clear());
    // Anchored along the viewport's top edge with its pivot there, the holder follows the
    // viewport's width and grows downward from height zero. The negative row positions and the
    // height set after each answer depend on this.
    popup._contentHolder =
        UiKit::Rect(*viewport, "Rows", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
    popup._scrollRect = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
    popup._scrollRect->SetViewport(viewport);
    popup._scrollRect->SetContent(popup._contentHolder);
    popup._scrollRect->SetHorizontal(false);
    popup._scrollRect->SetVertical(true);
    popup._scrollRect->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
    popup._leaderboardItemTemplate = LeaderboardItem::Template();

    // The own line on its bottom area, laid out as a row: place, name, level badge, points.
    // It runs past the screen's bottom edge, so a sprite rounded all round shows its top corners only.
    Ref<RectTransform> own =
        UiKit::TopLeft(screen, "OwnLine", kMargin, kOwnLineTop, kWidth, kOwnLineHeight + kOwnLineOverhang);
    popup._bottomAreaImage = UiKit::AddImage(*own, "ui/bottom_classic", Engine::Color::White());
    // The parts differ in height but share a centre line at 24: the rank spans 8 to 40, the name
    // 12 to 36 and the badge 10 to 38. A change of one height needs a matching change of its
    // offset.
    const float middle = 8.0f;
    popup._myRank = DataLabel(*own, "Rank", 6.0f, middle, 60.0f, 32.0f, "heading", "onBackground",
                              Engine::TextAnchor::MiddleCenter);
    popup._myName = DataLabel(*own, "Name", 72.0f, middle + 4.0f, 124.0f, 24.0f, "body", "onBackground",
                              Engine::TextAnchor::MiddleLeft);
    Ref<RectTransform> level = UiKit::TopLeft(*own, "Level", 202.0f, middle + 2.0f, 28.0f, 28.0f);
    UiKit::AddImage(*level, "ui/level_2", Engine::Color::White())->SetRaycastTarget(false);
    popup._myLevel = UiKit::AddLabel(*UiKit::Stretch(*level, "Number"), "", "caption", "onBackground");
    // The rating ends 14 units before the line's right edge, from 245 to 337 of 351, clear of the
    // badge that ends at 230.
    popup._myRating = DataLabel(*own, "Rating", kWidth - 14.0f - 92.0f, middle, 92.0f, 32.0f, "heading",
                                "onBackground", Engine::TextAnchor::MiddleRight);
    UiKit::FitDown(*popup._myRating, 12);

    // The sprites the rows pick from.
    popup._selfBGSprite = Engine::SpriteRef("ui/row_self");
    popup._otherBGSprite = Engine::SpriteRef("ui/row_other");
    popup._friendBGSprite = Engine::SpriteRef("ui/row_friend");
    // The keys must match the cup names in the answers, and "pro" must stay among them as the
    // fallback for all others.
    for (const char* cup : {"gold", "silver", "bronze", "pro"})
        popup._iconSprites.Add(cup, Engine::SpriteRef(std::string("ui/cup_") + cup));
    popup._levelBGSprites.Add(kLevelBG, Engine::SpriteRef("ui/level_2"));
    popup._levelBGSprites.Add(kTopLevelBG, Engine::SpriteRef("ui/level_3"));
}
