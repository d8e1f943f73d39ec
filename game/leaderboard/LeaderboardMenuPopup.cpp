/*
 * Builds the leaderboard menu's card in code and fills it in two steps. Build lays out the labels
 * and buttons and stores their references in the popup; OnCreate wires the buttons, shows the
 * stored nickname and rating and sends the request. When the answer comes, OnLeaderboard replaces
 * the rating and adds rank, total and top share. The buttons act through PopupController, and a
 * type button leaves its choice in the static LeaderboardGameType before the per-type list opens.
 */
#include "game/leaderboard/LeaderboardMenuPopup.h"

#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/LocalizedTMPText.h"
#include "game/look/UiKit.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/server/LeaderboardData.h"
#include "game/server/LeaderboardRequest.h"
#include "game/server/RequestArg.h"
#include "runtime/Format.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(LeaderboardMenuPopup, "LeaderboardMenuPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;
using Zorv::Tovak::View::Button;

constexpr const char* kTopPercentKey = "best_toppercent";
// The table's integer placeholder, and the number item that takes its place.
constexpr std::string_view kTopPercentToken = "%%%d";
constexpr std::string_view kTopPercentItem = "%{0:N0}";
// Mode and period must stay equal to those in LeaderboardRatingPopup.cpp, or the rank shown here
// would come from another ranking than the list behind the rating button.
constexpr std::int32_t kRatingMode = 0;
constexpr std::int32_t kRatingPeriod = 0;

// Skips a text that the template did not set, so callers need no check of their own.
void SetText(const Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

void LeaderboardMenuPopup::OnCreate() {
    Popup::OnCreate();
    // The listeners capture nothing and look the controller up at the moment of the click, so they
    // hold no pointer to this popup that could outlive it.
    if (_closeButton)
        _closeButton->AddButtonClickListener(System::Action<>([] {
            if (const Ref<PopupController> controller = PopupController::Instance()) controller->CloseLast();
        }));
    if (_ratingButton)
        _ratingButton->AddButtonClickListener(System::Action<>([] {
            if (const Ref<PopupController> controller = PopupController::Instance())
                controller->OpenLeaderboardRating();
        }));
    if (_classicButton)
        _classicButton->AddButtonClickListener(System::Action<>([] { OpenGameType(GameType::Classic); }));
    if (_rationalistButton)
        _rationalistButton->AddButtonClickListener(
            System::Action<>([] { OpenGameType(GameType::Rationalist); }));
    if (_idealistButton)
        _idealistButton->AddButtonClickListener(System::Action<>([] { OpenGameType(GameType::Idealist); }));

    // Shown at once because the answer may come late or fail; OnLeaderboard later overwrites the
    // rating but leaves the nickname alone.
    SetText(_usernameText, PlayerPrefsManager::GetNick());
    SetText(_ratingText, PlayerPrefsManager::GetRating());

    // Default options: the overlay, and on failure every screen but the menu closes.
    auto request = std::make_shared<LeaderboardRequest>();
    // A Ref turns false once its popup is destroyed, so the handler can test it; a captured raw
    // pointer would dangle when the answer comes after the close.
    const Ref<LeaderboardMenuPopup> self(this);
    // The handler is added before Request is called, so an answer cannot arrive while nobody
    // listens.
    request->onSuccess.Add(System::Action<std::shared_ptr<LeaderboardData>>(
        [self](const std::shared_ptr<LeaderboardData>& data) {
            // Closed before the answer came: nothing is left to fill.
            if (self) self->OnLeaderboard(data);
        }));
    _lastRequest = request;
    request->Request({RequestArg(kRatingMode), RequestArg(kRatingPeriod)});
}

// The type is stored before the list opens, because the list takes its type from this static. It
// keeps its value after the menu closes, until a type button is pressed again.
void LeaderboardMenuPopup::OpenGameType(GameType type) {
    LeaderboardGameType = type;
    if (const Ref<PopupController> controller = PopupController::Instance())
        controller->OpenLeaderboardGameType();
}

// A null answer leaves the stored rating on show. The score is a string and appears unchanged,
// while rank and total are grouped, so 10000 becomes "10,000".
void LeaderboardMenuPopup::OnLeaderboard(const std::shared_ptr<LeaderboardData>& data) {
    if (!data) return;
    SetText(_ratingText, data->score);
    SetText(_rankText1, System::Format("{0:N0}", data->rank));
    SetText(_rankText2, System::Format("{0:N0}", data->total));
    SetText(_topXText, TopShareText(data->rank, data->total));
}

// Turns the localized pattern into a format string, then formats the share with it. The total is
// checked first, which keeps the division below from dividing by zero.
std::string LeaderboardMenuPopup::TopShareText(std::int32_t rank, std::int32_t total) {
    if (total <= 0) return {};
    std::string text = Localization::GetText(kTopPercentKey);
    // Replaces each "%%%d" by "%{0:N0}", so "top %%%d" becomes "top %{0:N0}" and, for a share of
    // 3, "top %3". The search resumes behind the inserted item, whose length differs from the
    // token's.
    for (std::size_t at = text.find(kTopPercentToken); at != std::string::npos;
         at = text.find(kTopPercentToken, at + kTopPercentItem.size()))
        text.replace(at, kTopPercentToken.size(), kTopPercentItem);
    // Both casts come before the division: 300 of 10000 gives 0.03 and then 3 percent, where an
    // integer division would already have given 0.
    const float share = static_cast<float>(rank) / static_cast<float>(total) * 100.0f;
    return System::Format(text, share);
}

// --- Template ---
// Places are canvas units of the 375 by 667 game canvas; y from the card's top.

namespace {

constexpr float kCardWidth = 335.0f;
constexpr float kPadding = 20.0f;
constexpr float kInner = kCardWidth - 2.0f * kPadding;
constexpr float kTitleTop = 18.0f;
constexpr float kTitleHeight = 30.0f;
// Each top is derived from the part above it, so a changed height moves everything below: the name
// starts at 54, the facts at 92, the share at 146 and the buttons at 186.
constexpr float kNameTop = kTitleTop + kTitleHeight + 6.0f;
constexpr float kNameHeight = 26.0f;
constexpr float kFactsTop = kNameTop + kNameHeight + 12.0f;
constexpr float kFactsHeight = 46.0f;
constexpr float kTopXTop = kFactsTop + kFactsHeight + 8.0f;
constexpr float kTopXHeight = 24.0f;
constexpr float kButtonsTop = kTopXTop + kTopXHeight + 16.0f;
// The step is fixed while a pill's height comes from the theme; a style taller than 64 would run
// into the next row.
constexpr float kButtonStep = 64.0f;
// Four buttons need three steps, as the first sits at kButtonsTop: 186 + 192 + 52 + 22 = 452. A
// further button needs another step here.
constexpr float kCardHeight = kButtonsTop + 3.0f * kButtonStep + 52.0f + 22.0f;

// A text the server or the player wrote: shown as it is, never read as markup.
Ref<Engine::Text> PlainLabel(RectTransform& rect, std::string_view style, std::string_view color,
                             Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
    Ref<Engine::Text> label = UiKit::AddLabel(rect, "", style, color, alignment);
    label->SetSupportRichText(false);
    // Wrapping keeps the text within the rect's width and the ellipsis cuts what no longer fits
    // its height, so a long nickname cannot spill over its neighbours.
    label->SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(Engine::VerticalWrapMode::Ellipsis);
    return label;
}

// Makes a row as high as the theme's style asks, puts a pill across its full width and lets a
// LocalizedTMPText supply the caption from the key. The pill itself is created with an empty
// caption.
Ref<Button> MenuPill(Engine::Transform& body, std::string name, const char* key, std::string_view style,
                     float top) {
    const float height = Theme::Current()->Button(style).height;
    // The row's name is built before the next statement moves the string away; the other way round
    // it would lose the button's name.
    Ref<RectTransform> row = UiKit::TopLeft(body, name + "Row", kPadding, top, kInner, height);
    Ref<Button> button = UiKit::PillButton(*row, std::move(name), "", style, {0.0f, 0.0f}, kInner);
    if (Ref<Engine::Text> label = LobbyLayout::PillLabel(*button)) {
        Ref<LocalizedTMPText> localized = label->GetGameObject().AddComponent<LocalizedTMPText>();
        localized->text = label;
        localized->key = key;
        LobbyLayout::OneLine(*label, 10);
    }
    return button;
}

}  // namespace

// Adds the component first and then fills its references while the children are made. A new text
// or button has to be stored in the popup here, or OnCreate and OnLeaderboard will skip it.
Ref<LeaderboardMenuPopup> LeaderboardMenuPopup::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows round the card.
    UiKit::StretchRoot(root);
    Ref<LeaderboardMenuPopup> popup = root.AddComponent<LeaderboardMenuPopup>();
    Engine::Transform& screen = root.GetTransform();

    Ref<RectTransform> card = UiKit::Card(screen, "Card", {0.0f, -12.0f}, {kCardWidth, kCardHeight});
    Engine::Transform& body = card->GetTransform();

    Ref<RectTransform> title = UiKit::TopLeft(body, "Title", kPadding, kTitleTop, kInner, kTitleHeight);
    LobbyLayout::OneLine(*LobbyLayout::Localized(*title, "menu_btn_leaderboard", "title", "ink"), 12);
    popup->_usernameText = PlainLabel(
        *UiKit::TopLeft(body, "Username", kPadding, kNameTop, kInner, kNameHeight), "heading", "accent");

    // Rating and rank side by side, the rank over the number of ranked players.
    Ref<RectTransform> facts = UiKit::TopLeft(body, "Facts", kPadding, kFactsTop, kInner, kFactsHeight);
    const float half = kInner / 2.0f;
    const char* const factKeys[2] = {"profile_txt_rating", "leaderboard_txt_rank"};
    for (int i = 0; i < 2; ++i) {
        Ref<RectTransform> label =
            UiKit::TopLeft(*facts, i == 0 ? "RatingLabel" : "RankLabel", i * half, 0.0f, half, 18.0f);
        LobbyLayout::OneLine(*LobbyLayout::Localized(*label, factKeys[i], "caption", "inkMuted"), 8);
    }
    popup->_ratingText =
        PlainLabel(*UiKit::TopLeft(*facts, "Rating", 0.0f, 18.0f, half, 28.0f), "heading", "ink");
    const float slash = 14.0f;
    // The right half holds rank, slash and total: 147.5 less 14 leaves 133.5, so each number gets
    // 66.75. The rank is aligned right and the total left, which keeps both close to the slash.
    const float side = (half - slash) / 2.0f;
    popup->_rankText1 = PlainLabel(*UiKit::TopLeft(*facts, "Rank", half, 18.0f, side, 28.0f), "heading",
                                   "ink", Engine::TextAnchor::MiddleRight);
    UiKit::AddLabel(*UiKit::TopLeft(*facts, "Slash", half + side, 18.0f, slash, 28.0f), "/", "body",
                    "inkMuted");
    popup->_rankText2 = PlainLabel(*UiKit::TopLeft(*facts, "Total", half + side + slash, 18.0f, side, 28.0f),
                                   "body", "inkMuted", Engine::TextAnchor::MiddleLeft);
    // Grouped numbers such as "1,234,567" have to fit these narrow places. The loop runs over
    // copies of the references, which still name the popup's own texts.
    for (const Ref<Engine::Text>& number : {popup->_ratingText, popup->_rankText1, popup->_rankText2})
        UiKit::FitDown(*number, 9);

    popup->_topXText =
        PlainLabel(*UiKit::TopLeft(body, "TopX", kPadding, kTopXTop, kInner, kTopXHeight), "body", "ink");

    popup->_ratingButton = MenuPill(body, "RatingButton", "leaderboard_btn_rating", "accent", kButtonsTop);
    popup->_classicButton =
        MenuPill(body, "ClassicButton", "general_txt_h_blue", "blue", kButtonsTop + kButtonStep);
    popup->_rationalistButton =
        MenuPill(body, "RationalistButton", "general_txt_h_green", "green", kButtonsTop + 2.0f * kButtonStep);
    popup->_idealistButton =
        MenuPill(body, "IdealistButton", "general_txt_h_red", "red", kButtonsTop + 3.0f * kButtonStep);

    popup->_closeButton = UiKit::CloseCrossAtRight(screen);
    return popup;
}

const Engine::Template<LeaderboardMenuPopup>& LeaderboardMenuPopup::Template() {
    // The lambda runs on the first call only, so the template is built and registered once and
    // later calls return the same object.
    static const Engine::Template<LeaderboardMenuPopup> value = [] {
        Engine::Template<LeaderboardMenuPopup> made("LeaderboardMenuPopup", &LeaderboardMenuPopup::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
