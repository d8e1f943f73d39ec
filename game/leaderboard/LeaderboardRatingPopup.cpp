#include "game/leaderboard/LeaderboardRatingPopup.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LeaderboardRatingPopup, "LeaderboardRatingPopup", "Game") {
    type.Base<LeaderboardListPopup>();
}

namespace {

using Engine::RectTransform;
using Engine::Ref;

constexpr const char* kTitleKey = "leaderboard_txt_rating_list";
// The rating list is game mode 0, and has one period.
constexpr std::int32_t kRatingMode = 0;
constexpr std::int32_t kRatingPeriod = 0;
constexpr float kHeaderTop = 62.0f;
constexpr float kHeaderHeight = 36.0f;
constexpr float kListTop = kHeaderTop + kHeaderHeight + 10.0f;

}  // namespace

Ref<LeaderboardRatingPopup> LeaderboardRatingPopup::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows round the list.
    UiKit::StretchRoot(root);
    Ref<LeaderboardRatingPopup> popup = root.AddComponent<LeaderboardRatingPopup>();
    Engine::Transform& screen = root.GetTransform();

    Ref<RectTransform> header =
        UiKit::TopLeft(screen, "Header", 24.0f, kHeaderTop, 375.0f - 48.0f, kHeaderHeight);
    popup->_headerText = LobbyLayout::Localized(*header, kTitleKey, "title", "onBackground");
    LobbyLayout::OneLine(*popup->_headerText, 12);
    BuildList(*popup, screen, kListTop);
    // Ratings belong to no game type: the rows carry no type label, and the own line sits on the
    // player's violet rather than a type's colour.
    popup->_labelSprite = {};
    if (popup->_bottomAreaImage) {
        popup->_bottomAreaImage->SetSprite(Engine::Resources::LoadSprite("ui/card"));
        popup->_bottomAreaImage->SetColor(Theme::Current()->PaletteColor("accent"));
    }
    return popup;
}

const Engine::Template<LeaderboardRatingPopup>& LeaderboardRatingPopup::Template() {
    static const Engine::Template<LeaderboardRatingPopup> value = [] {
        Engine::Template<LeaderboardRatingPopup> made("LeaderboardRatingPopup",
                                                      &LeaderboardRatingPopup::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void LeaderboardRatingPopup::OnCreate() {
    LeaderboardListPopup::OnCreate();
    SendLeaderboardRequest(kRatingMode, kRatingPeriod);
}

void LeaderboardRatingPopup::SetItemAtIndex(std::int32_t, Ref<LeaderboardItem>) {}

Ref<LeaderboardItem> LeaderboardRatingPopup::GetItemAtIndex(std::int32_t) { return nullptr; }
