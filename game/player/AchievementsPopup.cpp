/*
 * Builds the achievements screen in code and fills it from the scene's Achievements instance.
 * Build lays out the card, texts, scrolling grid and close button and stores the references that
 * OnCreate later relies on. OnCreate walks the catalogue once, makes one item per listed entry and
 * appends item and entry to two parallel lists. Select finds a tapped item's index in the first
 * list and reads the texts from the second. Counts are read only in OnCreate, so a count that
 * changes while the screen is open does not show.
 */
#include "game/player/AchievementsPopup.h"

#include <cstddef>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/player/AchievementData.h"
#include "game/player/Achievements.h"
#include "game/popups/PopupController.h"
#include "runtime/Format.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(AchievementsPopup, "AchievementsPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;

// The card and its rows, in canvas units; y from the card's top.
constexpr float kCardWidth = 335.0f;
constexpr float kPadding = 20.0f;
constexpr float kInner = kCardWidth - 2.0f * kPadding;
constexpr float kSummaryTop = 18.0f;
constexpr float kSummaryHeight = 44.0f;
constexpr float kNameTop = kSummaryTop + kSummaryHeight + 10.0f;
constexpr float kNameHeight = 26.0f;
constexpr float kDescriptionTop = kNameTop + kNameHeight + 2.0f;
constexpr float kDescriptionHeight = 40.0f;
constexpr float kListTop = kDescriptionTop + kDescriptionHeight + 10.0f;
// Four rows and the three gaps between them, plus 16: the viewport's inset of 6 at top and bottom
// takes 12 of that. The literal 8 has to stay equal to kSpacingY below, or the rows no longer
// match the visible height.
constexpr float kListHeight = 4.0f * AchievementItem::HEIGHT + 3.0f * 8.0f + 16.0f;
constexpr float kCardHeight = kListTop + kListHeight + 16.0f;
// The 12 is the viewport's inset of 6 on both sides, so four cells and three gaps exactly fill 295
// - 12 = 283 units. Wider items shrink the gap.
constexpr float kSpacingX =
    (kInner - 12.0f - AchievementsPopup::COLUMNS * AchievementItem::WIDTH) / (AchievementsPopup::COLUMNS - 1);
constexpr float kSpacingY = 8.0f;

constexpr const char* kIconFolder = "AchievementIcons/";
constexpr const char* kDefaultIcon = "AchievementIcons/achievement_default";

// Rich text is off so that markup in a text shows as written, and raycasts are off so that the
// label takes no pointer events.
Ref<Engine::Text> PlainText(Engine::Transform& body, std::string name, float top, float height,
                            std::string_view style, std::string_view color, int minSize) {
    Ref<RectTransform> rect = UiKit::TopLeft(body, std::move(name), kPadding, top, kInner, height);
    Ref<Engine::Text> text = UiKit::AddLabel(*rect, "", style, color);
    text->SetSupportRichText(false);
    text->SetRaycastTarget(false);
    UiKit::FitDown(*text, minSize);
    return text;
}

// "%@" in turn becomes "{0}", "{1}", "{2}", ...
std::string NumberedPlaceholders(const std::string& text) {
    // "%@ of %@" becomes "{0} of {1}", the form System::Format fills. A "%" without "@" after it,
    // also one at the very end, is copied unchanged.
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '@') {
            out += "{" + std::to_string(next++) + "}";
            // Steps onto the "@"; the loop's own increment then passes it.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test: a
// name with "stat_" further in is no statistic.
bool IsStatistic(const AchievementData& data) {
    return data.name.rfind(Achievements::STATISTIC_PREFIX, 0) == 0;
}

}  // namespace

Ref<AchievementsPopup> AchievementsPopup::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows round the card.
    UiKit::StretchRoot(root);
    Ref<AchievementsPopup> popup = root.AddComponent<AchievementsPopup>();
    Engine::Transform& screen = root.GetTransform();

    // Low enough for the close button above to clear its top edge.
    Ref<RectTransform> card = UiKit::Card(screen, "Card", {0.0f, -26.0f}, {kCardWidth, kCardHeight});
    Engine::Transform& body = card->GetTransform();
    popup->_title = PlainText(body, "Summary", kSummaryTop, kSummaryHeight, "body", "ink", 9);
    popup->_achievementTitle =
        PlainText(body, "AchievementTitle", kNameTop, kNameHeight, "heading", "ink", 10);
    popup->_achievementDescription = PlainText(body, "AchievementDescription", kDescriptionTop,
                                               kDescriptionHeight, "caption", "inkMuted", 8);

    // The grid scrolls inside its viewport, on the card's field colour.
    Ref<RectTransform> list = UiKit::TopLeft(body, "List", kPadding, kListTop, kInner, kListHeight);
    UiKit::AddImage(*list, "ui/card", "field");
    Ref<RectTransform> viewport = UiKit::Stretch(*list, "Viewport", 6.0f);
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    // A clear pointer target, so a drag anywhere in the list scrolls it.
    UiKit::AddImage(*viewport, "", Engine::Color::Clear());
    // Anchored to the viewport's top edge across its full width, with the pivot at the top, so the
    // height that OnCreate sets extends downwards and the first row starts in view.
    popup->_grid =
        UiKit::Rect(*viewport, "Grid", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
    Ref<Engine::GridLayoutGroup> grid = popup->_grid->GetGameObject().AddComponent<Engine::GridLayoutGroup>();
    grid->SetCellSize({AchievementItem::WIDTH, AchievementItem::HEIGHT});
    grid->SetSpacing({kSpacingX, kSpacingY});
    grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    // The row count in OnCreate divides by the same COLUMNS; the two must agree for the scroll
    // height to be right.
    grid->SetConstraintCount(COLUMNS);
    popup->_scrollRect = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
    popup->_scrollRect->SetViewport(viewport);
    popup->_scrollRect->SetContent(popup->_grid);
    popup->_scrollRect->SetHorizontal(false);
    popup->_scrollRect->SetVertical(true);
    popup->_scrollRect->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
    popup->_simpleAchievementTemplate = AchievementItem::Template();
    popup->_advancedAchievementTemplate = AdvancedAchievementItem::Template();

    popup->_closeButton = UiKit::CloseCrossAtRight(screen);
    return popup;
}

const Engine::Template<AchievementsPopup>& AchievementsPopup::Template() {
    // The static local builds and registers the template on the first call only; later calls
    // return the same object.
    static const Engine::Template<AchievementsPopup> value = [] {
        Engine::Template<AchievementsPopup> made("AchievementsPopup", &AchievementsPopup::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void AchievementsPopup::OnCreate() {
    Popup::OnCreate();
    if (_closeButton)
        _closeButton->AddButtonClickListener(System::Action<>(&AchievementsPopup::OnCloseButtonClick));

    int complete = 0;
    int points = 0;
    const std::string scoreWord = Localization::GetText("general_txt_score");
    // Without an instance the loop is skipped: the lists stay empty, the summary shows zeros and
    // nothing is selected.
    if (Ref<Achievements> achievements = Achievements::Instance()) {
        for (const std::shared_ptr<AchievementData>& data : achievements->achievementData()) {
            if (!data || IsStatistic(*data)) continue;
            Ref<AchievementItem> item;
            // A single-step entry has no partial progress to show; any other required count gets
            // the item with a progress text.
            if (data->requiredCount == 1) {
                item = Engine::Instantiate(_simpleAchievementTemplate, _grid.Get());
            } else {
                Ref<AdvancedAchievementItem> advanced =
                    Engine::Instantiate(_advancedAchievementTemplate, _grid.Get());
                if (advanced) {
                    // 3 of 4 gives 75 and the text "%75"; 2 of 3 gives 66.67, which N0 rounds to
                    // "%67". A required count of 0 gives 0 instead of a division by zero.
                    const float percent = data->requiredCount != 0
                                              ? static_cast<float>(data->currentCount) * 100.0f /
                                                    static_cast<float>(data->requiredCount)
                                              : 0.0f;
                    advanced->SetProgressText(System::Format("%{0:N0}", percent));
                }
                item = advanced;
            }
            if (!item) continue;
            // Only complete entries get their own icon and add to the totals; the others keep the
            // badge their template came with.
            if (data->currentCount >= data->requiredCount) {
                std::shared_ptr<Engine::Sprite> icon =
                    Engine::Resources::LoadSprite(kIconFolder + data->image);
                if (!icon) icon = Engine::Resources::LoadSprite(kDefaultIcon);
                item->SetImage(std::move(icon));
                ++complete;
                points += data->pointValue;
            }
            item->SetGlow(false);
            item->SetPointText(System::Format("{0} {1}", data->pointValue, scoreWord));
            Ref<AchievementItem> self = item;
            // Each button holds its own item by value, so a tap selects that item and not the last
            // one made.
            item->AddButtonAction(System::Action<>([this, self] { Select(self); }));
            // Both lists grow together, after the skips above, so one index always names an item
            // and its entry. Select depends on this.
            _items.push_back(item);
            _entries.push_back(data);
        }
    }
    if (_grid) {
        // Rounds up to whole rows: 62 items give (62 + 3) / 4 = 16 rows, with 15 gaps of 8. With
        // no items the height is 0, not minus one gap.
        const int rows = (static_cast<int>(_items.size()) + COLUMNS - 1) / COLUMNS;
        const float height = rows > 0 ? rows * AchievementItem::HEIGHT + (rows - 1) * kSpacingY : 0.0f;
        _grid->SetSizeDelta({_grid->SizeDelta().x, height});
    }
    if (_title)
        _title->SetText(
            System::Format(NumberedPlaceholders(Localization::GetText("profile_ach_txt_leftachivemnts")),
                           complete, static_cast<int>(_items.size()), points));
    // Runs after every item is listed, since Select ignores an item it cannot find.
    if (!_items.empty()) Select(_items.front());
}

// A null or unlisted item returns before anything changes, so the earlier selection stays.
void AchievementsPopup::Select(const Ref<AchievementItem>& item) {
    std::size_t index = 0;
    while (index < _items.size() && _items[index] != item) ++index;
    if (!item || index == _items.size()) return;
    // The old glow goes off before the new one comes on; in the reverse order, tapping the
    // selected item again would leave it dark.
    if (_currentAchievementItem) _currentAchievementItem->SetGlow(false);
    _currentAchievementItem = item;
    item->SetGlow(true);
    // The entry's name and description are localization keys, not the shown texts.
    if (_achievementTitle) _achievementTitle->SetText(Localization::GetText(_entries[index]->name));
    if (_achievementDescription)
        _achievementDescription->SetText(Localization::GetText(_entries[index]->description));
}

void AchievementsPopup::OnCloseButtonClick() {
    // Asks the controller to close its last popup rather than naming this one, which lets the
    // handler be static; without a controller the tap does nothing.
    if (Ref<PopupController> controller = PopupController::Instance()) controller->CloseLast();
}
