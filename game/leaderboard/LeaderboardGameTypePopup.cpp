/*
 * Shows the leaderboard of one game type with a bar for choosing day, week or month. Build lays
 * out header, bar and list in code and fills the sprite tables per game type; OnCreate then picks
 * the entries for the current game type, binds the buttons and selects the first period. A
 * selection recolours the labels, hides the old rows and sends a request whose answer counts only
 * while that period stays selected. The period index ties together label keys, buttons, bar
 * pictures and requests, so their order must agree.
 */
#include "game/leaderboard/LeaderboardGameTypePopup.h"

#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/leaderboard/LeaderboardMenuPopup.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(LeaderboardGameTypePopup, "LeaderboardGameTypePopup", "Game") {
    type.Base<LeaderboardListPopup>();
}

namespace {

using Engine::RectTransform;
using Engine::Ref;

// Indexed by period: 0 is day, 1 week, 2 month. The same number picks the bar picture and goes
// into the request.
constexpr const char* kPeriodKeys[LeaderboardGameTypePopup::PERIOD_COUNT] = {
    "leaderboard_period_day", "leaderboard_period_week", "leaderboard_period_month"};

// Classic, like any value without a case of its own, takes the blue title.
const char* TitleKey(GameType type) {
    switch (type) {
        case GameType::Rationalist:
            return "general_txt_h_green";
        case GameType::Idealist:
            return "general_txt_h_red";
        default:
            return "general_txt_h_blue";
    }
}

constexpr float kMargin = 12.0f;
// 375 is the layout's width; less a margin of 12 on either side this gives 351.
constexpr float kWidth = 375.0f - 2.0f * kMargin;
constexpr float kHeaderTop = 62.0f;
constexpr float kHeaderHeight = 36.0f;
// 62 + 36 + 8 = 106, which puts the list top below at 106 + 40 + 10 = 156. Moving the header moves
// both.
constexpr float kNavBarTop = kHeaderTop + kHeaderHeight + 8.0f;
constexpr float kNavBarHeight = 40.0f;
constexpr float kListTop = kNavBarTop + kNavBarHeight + 10.0f;

}  // namespace

// Runs as the template's build function. It only creates and wires objects; what depends on the
// game type waits for OnCreate.
Ref<LeaderboardGameTypePopup> LeaderboardGameTypePopup::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows round the list.
    UiKit::StretchRoot(root);
    Ref<LeaderboardGameTypePopup> popup = root.AddComponent<LeaderboardGameTypePopup>();
    Engine::Transform& screen = root.GetTransform();

    Ref<RectTransform> header =
        UiKit::TopLeft(screen, "Header", 24.0f, kHeaderTop, 375.0f - 48.0f, kHeaderHeight);
    // Left empty until OnCreate knows the game type.
    popup->_headerText = UiKit::AddLabel(*header, "", "title", "onBackground");
    LobbyLayout::OneLine(*popup->_headerText, 12);

    // The period bar: one picture per selected period, the three buttons over its thirds.
    Ref<RectTransform> bar = UiKit::TopLeft(screen, "NavBar", kMargin, kNavBarTop, kWidth, kNavBarHeight);
    popup->_navBarImage = UiKit::AddImage(*bar, "ui/navbar_1", Engine::Color::White());
    // 351 / 3 = 117, so the cells start at 0, 117 and 234.
    const float third = kWidth / PERIOD_COUNT;
    const std::shared_ptr<const Theme> theme = Theme::Current();
    for (std::int32_t i = 0; i < PERIOD_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Ref<RectTransform> cell = UiKit::TopLeft(*bar, "PeriodButton" + std::to_string(i),
                                                 static_cast<float>(i) * third, 0.0f, third, kNavBarHeight);
        // A clear face: the bar's picture shows the selection.
        Ref<Engine::Image> face = UiKit::AddImage(*cell, "", Engine::Color::Clear());
        Ref<Zorv::Tovak::View::Button> button =
            cell->GetGameObject().AddComponent<Zorv::Tovak::View::Button>();
        button->SetTargetGraphic(face.Get());
        button->SetTransition(Engine::Transition::Animation);
        button->SetAnimation(theme->AnimationBlockOf("card"));
        button->SetColors(theme->ColorBlockOf("card"));
        popup->_periodButtons[at] = button;
        Ref<RectTransform> labelRect = UiKit::Stretch(*cell, "Label", 6.0f);
        popup->_labels[at] = LobbyLayout::Localized(*labelRect, kPeriodKeys[i], "button", "segmentInk");
        // The label covers most of the cell, so it must not catch the taps meant for the button's
        // face.
        popup->_labels[at]->SetRaycastTarget(false);
        LobbyLayout::OneLine(*popup->_labels[at], 10);
        popup->_navBarSprites[at] = Engine::SpriteRef("ui/navbar_" + std::to_string(i));
    }

    BuildList(*popup, screen, kListTop);

    // The names complete sprite paths such as "ui/bottom_classic". A game type without a row here
    // finds no entry in OnCreate and keeps the sprites already set.
    const std::pair<GameType, const char*> types[] = {{GameType::Classic, "classic"},
                                                      {GameType::Rationalist, "rationalist"},
                                                      {GameType::Idealist, "idealist"}};
    for (const auto& [type, name] : types) {
        popup->_gameTypeBottomAreaSprites.Add(type, Engine::SpriteRef(std::string("ui/bottom_") + name));
        popup->_gameTypeLabelSprites.Add(type, Engine::SpriteRef(std::string("ui/row_label_") + name));
        popup->_gameTypeSelfBGSprites.Add(type, Engine::SpriteRef(std::string("ui/row_self_") + name));
    }
    return popup;
}

const Engine::Template<LeaderboardGameTypePopup>& LeaderboardGameTypePopup::Template() {
    // A local static: the template is made and registered once, on the first call, and later calls
    // return the same one.
    static const Engine::Template<LeaderboardGameTypePopup> value = [] {
        Engine::Template<LeaderboardGameTypePopup> made("LeaderboardGameTypePopup",
                                                        &LeaderboardGameTypePopup::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void LeaderboardGameTypePopup::OnCreate() {
    LeaderboardListPopup::OnCreate();
    // Read once from the menu popup's shared value, so that has to be set before this popup is
    // created; later changes do not reach an open one.
    _gameType = LeaderboardMenuPopup::LeaderboardGameType;

    Engine::SpriteRef sprite;
    if (_bottomAreaImage && _gameTypeBottomAreaSprites.TryGetValue(_gameType, sprite))
        _bottomAreaImage->SetSprite(SpriteOf(sprite));
    if (_navBarImage) _navBarImage->SetSprite(SpriteOf(_navBarSprites[FIRST_PERIOD]));
    // Stored before the first request goes out at the end of this method.
    if (_gameTypeLabelSprites.TryGetValue(_gameType, sprite)) _labelSprite = sprite;
    if (_gameTypeSelfBGSprites.TryGetValue(_gameType, sprite)) _selfBGSprite = sprite;
    if (_headerText) _headerText->SetText(Localization::GetText(TitleKey(_gameType)));

    for (std::int32_t i = 0; i < PERIOD_COUNT; ++i) {
        const Ref<Zorv::Tovak::View::Button>& button = _periodButtons[static_cast<std::size_t>(i)];
        if (!button) continue;
        // The listener holds a reference it tests before use, so a press after the popup is
        // destroyed does nothing.
        const Ref<LeaderboardGameTypePopup> self(this);
        button->AddButtonClickListener(System::Action<>([self, i] {
            if (self) self->OnPeriodButtonClick(i);
        }));
    }
    // Takes the same path as a tap to load the first list. An unchanged index returns early there,
    // so the selected index must not start out as FIRST_PERIOD.
    OnPeriodButtonClick(FIRST_PERIOD);
}

// An index outside the rows is ignored. Rows are to be filled from 0 without gaps, because
// ClearResultsView stops at the first empty slot.
void LeaderboardGameTypePopup::SetItemAtIndex(std::int32_t index, Ref<LeaderboardItem> item) {
    if (index < 0 || index >= MAX_ROWS) return;
    _leaderboardItems[static_cast<std::size_t>(index)] = std::move(item);
}

Ref<LeaderboardItem> LeaderboardGameTypePopup::GetItemAtIndex(std::int32_t index) {
    if (index < 0 || index >= MAX_ROWS) return nullptr;
    return _leaderboardItems[static_cast<std::size_t>(index)];
}

void LeaderboardGameTypePopup::OnPeriodButtonClick(std::int32_t index) {
    // A tap on the period already shown neither clears the list nor sends a second request.
    if (index == _navBarSelectedIndex || index < 0 || index >= PERIOD_COUNT) return;
    // Set before the request, since the check passed along with it compares against this field.
    _navBarSelectedIndex = index;
    UpdateLabels(index);
    ClearResultsView();
    if (_navBarImage) _navBarImage->SetSprite(SpriteOf(_navBarSprites[static_cast<std::size_t>(index)]));
    // Two quick taps send two requests; only the answer of the period still selected fills the list.
    const Ref<LeaderboardGameTypePopup> self(this);
    // The request numbers game types one higher than the enum, so value 0 is sent as 1. The check
    // also fails once the popup is destroyed.
    SendLeaderboardRequest(static_cast<std::int32_t>(_gameType) + 1, index,
                           [self, index] { return self && self->_navBarSelectedIndex == index; });
}

void LeaderboardGameTypePopup::UpdateLabels(std::int32_t selectedIndex) {
    for (std::int32_t i = 0; i < PERIOD_COUNT; ++i) {
        const Ref<Engine::Text>& label = _labels[static_cast<std::size_t>(i)];
        if (label) label->SetColor(i == selectedIndex ? SELECTED_LABEL_COLOR : LABEL_COLOR);
    }
}

void LeaderboardGameTypePopup::ClearResultsView() {
    // Rows are hidden, not destroyed or removed from their slots, so they remain available through
    // GetItemAtIndex.
    for (const Ref<LeaderboardItem>& item : _leaderboardItems) {
        if (!item) break;
        item->GetGameObject().SetActive(false);
    }
}
