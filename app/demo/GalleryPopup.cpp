/*
 * Lays out the gallery popup in code: a sample letter board and a profile form side by side, three
 * buttons below them and a scrolling list of players at the bottom. Template builds the
 * description once, and its builder fills the popup's public widget references. OnCreate then
 * hooks the buttons up, so it relies on those references being set. The buttons show the loading
 * overlay for a while, open the test popup or show an achievement toast, each through the popup
 * layer.
 */
#include "app/demo/GalleryPopup.h"

#include <memory>
#include <string>

#include "app/demo/DemoWidgets.h"
#include "app/demo/TestPopup.h"
#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/WaitSeconds.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/player/AchievementData.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(App::Demo::GalleryPopup, "App.Demo.GalleryPopup", "Game") { type.Base<Popup>(); }

namespace App::Demo {

using Engine::Ref;

namespace {

// Canvas units of the 375 by 667 game canvas, from the popup's centre.
constexpr float kMargin = 20.0f;
// Comes to 335 units, so content runs from -167.5 to 167.5 across the popup.
constexpr float kWidth = 375.0f - 2.0f * kMargin;
constexpr float kTopCards = 130.0f;  // centre of the board and profile cards
constexpr float kCardSize = 190.0f;
constexpr float kGap = 12.0f;
constexpr float kTile = 40.0f;
constexpr float kTileGap = 5.0f;
constexpr float kRowHeight = 40.0f;

// One string per row from the top, each with at least four letters, since BuildBoard indexes them
// as [row][column]. The traced tiles below cover row 3, "WORD".
const char* const kBoard[4] = {"STAR", "LINE", "OPEN", "WORD"};
// The tiles of a word being traced on the board (row, column), drawn in the primary colour.
constexpr int kTraced[][2] = {{3, 0}, {3, 1}, {3, 2}, {3, 3}};

const char* const kPlayers[] = {"Mira", "Jonas", "Lea", "Tomasz", "Ana", "Kofi", "Ines", "Yuki"};

bool IsTraced(int row, int column) {
    for (const auto& tile : kTraced) {
        if (tile[0] == row && tile[1] == column) return true;
    }
    return false;
}

void BuildBoard(Engine::Transform& parent) {
    // Puts the card's left edge on the margin: -167.5 + 95 gives a centre of -72.5.
    const float x = -kWidth / 2.0f + kCardSize / 2.0f;
    Ref<Engine::RectTransform> card =
        UiKit::Card(parent, "Board", {x, kTopCards}, {kCardSize, kCardSize}, "accent");
    // Four tiles and three gaps make 175 units, which leaves 7.5 on each side of the 190 unit
    // card.
    const float span = 4.0f * kTile + 3.0f * kTileGap;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The grid is centred on the card with a step of 45, so column 0 is at x -67.5 and
            // column 3 at 67.5. Rows count downwards while y points up, hence the minus: row 0 is
            // at y 67.5 and row 3 at -67.5.
            const Engine::Vector2 at{
                -span / 2.0f + kTile / 2.0f + static_cast<float>(column) * (kTile + kTileGap),
                span / 2.0f - kTile / 2.0f - static_cast<float>(row) * (kTile + kTileGap)};
            Ref<Engine::RectTransform> tile = UiKit::Centered(
                *card, "Tile" + std::to_string(row) + std::to_string(column), at, {kTile, kTile});
            const bool traced = IsTraced(row, column);
            UiKit::AddImage(*tile, "ui/tile", traced ? "primary" : "tile")->SetRaycastTarget(false);
            Ref<Engine::RectTransform> letterRect =
                UiKit::Rect(*tile, "Letter", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 2.0f}, {0.0f, -4.0f});
            // The board's letter size, scaled to the preview's smaller tiles.
            Ref<Engine::Text> letter = UiKit::AddLabel(*letterRect, std::string(1, kBoard[row][column]),
                                                       "boardLetter", "tileLetter");
            letter->SetFontSize(letter->FontSize() * 0.75f);
        }
    }
}

void BuildProfile(Engine::Transform& parent, GalleryPopup& popup) {
    // The profile takes what the board leaves, less a gap of 10: 335 - 190 - 10 = 135 wide,
    // centred at x 100. Its left edge is then 32.5, against the board's right edge at 22.5.
    const float width = kWidth - kCardSize - 10.0f;
    const float x = kWidth / 2.0f - width / 2.0f;
    Ref<Engine::RectTransform> card = UiKit::Card(parent, "Profile", {x, kTopCards}, {width, kCardSize});
    const float inner = width - 24.0f;
    // The card's upper edge measured from its centre, 95. The rows below are placed by their
    // distance down from it, so the last one, 160 down and 32 tall, ends 14 units above the lower
    // edge.
    const float top = kCardSize / 2.0f;
    UiKit::AddLabel(*UiKit::Centered(*card, "NameCaption", {0.0f, top - 22.0f}, {inner, 16.0f}), "Player",
                    "caption", "inkMuted", Engine::TextAnchor::MiddleLeft);
    popup.nameField = DemoWidgets::Field(*card, "Name", "Your name", {0.0f, top - 52.0f}, {inner, 36.0f});
    UiKit::AddLabel(*UiKit::Centered(*card, "LanguageCaption", {0.0f, top - 86.0f}, {inner, 16.0f}),
                    "Language", "caption", "inkMuted", Engine::TextAnchor::MiddleLeft);
    popup.languageChoice = DemoWidgets::Choice(*card, "Language", {"English", "Deutsch", "Español", "Türkçe"},
                                               {0.0f, top - 116.0f}, {inner, 36.0f});
    popup.hintsSwitch = DemoWidgets::SwitchRow(*card, "Hints", "Hints", {0.0f, top - 160.0f}, inner, 32.0f);
    // Switch starts off; the hints start on without telling any listener, and the switch's look
    // follows the toggle by itself.
    popup.hintsSwitch->SetIsOnWithoutNotify(true);
}

// Takes the list's upper and lower edges in the parent's units; top must be the larger, as the
// difference becomes the card's height.
void BuildList(Engine::Transform& parent, GalleryPopup& popup, float top, float bottom) {
    const float height = top - bottom;
    Ref<Engine::RectTransform> card =
        UiKit::Card(parent, "Leaders", {0.0f, (top + bottom) / 2.0f}, {kWidth, height});
    UiKit::AddLabel(
        *UiKit::Centered(*card, "Heading", {0.0f, height / 2.0f - 20.0f}, {kWidth - 32.0f, 24.0f}),
        "Top players", "heading", "ink", Engine::TextAnchor::MiddleLeft);
    // Leaves 8 units at the sides and the bottom and 48 at the top for the heading: the height
    // shrinks by 56 and the centre moves down by 20.
    Ref<Engine::RectTransform> viewport =
        UiKit::Rect(*card, "Viewport", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, -20.0f}, {-16.0f, -56.0f});
    // Cuts off the rows that reach beyond the viewport; the content is taller than the space it
    // has.
    viewport->GetGameObject().AddComponent<Engine::RectMask>();
    // A clear pointer target, so a drag anywhere in the list scrolls it.
    UiKit::AddImage(*viewport, "", Engine::Color::Clear());
    const int rows = static_cast<int>(std::size(kPlayers));
    // Anchored and pivoted at the top, so row 0 starts at the viewport's upper edge and the
    // content reaches down from there. Eight players at 40 units make it 320 tall.
    Ref<Engine::RectTransform> content =
        UiKit::Rect(*viewport, "Content", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                    {0.0f, static_cast<float>(rows) * kRowHeight}, {0.5f, 1.0f});
    for (int i = 0; i < rows; ++i) {
        // Centres are measured down from the content's top: -20 for row 0, -60 for row 1. Each row
        // is 4 units shorter than its step, which leaves the gap between rows.
        Ref<Engine::RectTransform> row = UiKit::Rect(
            *content, "Row" + std::to_string(i), {0.0f, 1.0f}, {1.0f, 1.0f},
            {0.0f, -kRowHeight / 2.0f - static_cast<float>(i) * kRowHeight}, {-8.0f, kRowHeight - 4.0f});
        UiKit::AddImage(*row, "ui/panel", i % 2 == 0 ? "field" : "card")->SetRaycastTarget(false);
        Ref<Engine::RectTransform> badge =
            UiKit::Rect(*row, "Rank", {0.0f, 0.5f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {28.0f, 28.0f});
        UiKit::AddImage(*badge, "ui/circle", i < 3 ? "primary" : "accent")->SetRaycastTarget(false);
        UiKit::Label(*badge, "Number", std::to_string(i + 1), "caption",
                     i < 3 ? "primaryText" : "accentText");
        Ref<Engine::RectTransform> name =
            UiKit::Rect(*row, "Name", {0.0f, 0.0f}, {1.0f, 1.0f}, {4.0f, 0.0f}, {-84.0f, 0.0f});
        UiKit::AddLabel(*name, kPlayers[i], "body", "ink", Engine::TextAnchor::MiddleLeft);
        Ref<Engine::RectTransform> score =
            UiKit::Rect(*row, "Score", {1.0f, 0.0f}, {1.0f, 1.0f}, {-44.0f, 0.0f}, {72.0f, 0.0f});
        // Made-up scores that fall with rank, from 2480 for the first player to 1269 for the
        // eighth.
        UiKit::AddLabel(*score, std::to_string(2480 - i * 173), "body", "accent",
                        Engine::TextAnchor::MiddleRight);
    }
    // Sits on the same object as the clear image above, which is what receives the drags.
    Ref<Engine::ScrollRect> scroll = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    scroll->SetMovementType(Engine::ScrollRect::MovementType::Elastic);
    popup.list = scroll;
}

Engine::Template<GalleryPopup> MakeTemplate() {
    return Engine::Template<GalleryPopup>("GalleryPopup", [](Engine::GameObject& root) {
        UiKit::StretchRoot(root);
        // Added before the content, because BuildProfile and BuildList store their widgets in it.
        Ref<GalleryPopup> popup = root.AddComponent<GalleryPopup>();
        Engine::Transform& parent = root.GetTransform();
        BuildBoard(parent);
        BuildProfile(parent, *popup);

        // The centre of the first button: down from the cards' centre by half a card, the gaps and
        // half a button of 52, so 130 - 95 - 12 - 8 - 26 = -11. The next two follow in steps of
        // 64, at -75 and -139.
        float y = kTopCards - kCardSize / 2.0f - kGap - 8.0f - 26.0f;
        popup->playButton = UiKit::PillButton(parent, "PlaySolo", "Play solo", "primary", {0.0f, y}, kWidth);
        y -= 52.0f + kGap;
        popup->testPopupButton =
            UiKit::PillButton(parent, "OpenTestPopup", "Open test popup", "accent", {0.0f, y}, kWidth);
        y -= 52.0f + kGap;
        popup->toastButton =
            UiKit::PillButton(parent, "Achievements", "Show an achievement", "card", {0.0f, y}, kWidth);
        // With the last button at -139 the list runs from -185 down to -313.5, one margin above
        // the canvas's lower edge.
        BuildList(parent, *popup, y - 26.0f - kGap - 8.0f, -667.0f / 2.0f + kMargin);
        return popup;
    });
}

}  // namespace

const Engine::Template<GalleryPopup>& GalleryPopup::Template() {
    // Built on the first call and shared by later ones, so callers may keep the reference.
    static const Engine::Template<GalleryPopup> value = MakeTemplate();
    return value;
}

void GalleryPopup::OnCreate() {
    Popup::OnCreate();
    playButton->AddButtonClickListener(System::Action<>(this, &GalleryPopup::ShowLoading));
    testPopupButton->AddButtonClickListener(System::Action<>(this, &GalleryPopup::OpenTestPopup));
    toastButton->AddButtonClickListener(System::Action<>(this, &GalleryPopup::QueueToast));
}

// Covers a popup destroyed while its overlay is still up, when the waiting routine may not get to
// close it. The controller can be gone by then, so it is tested first.
void GalleryPopup::OnDestroy() {
    if (Ref<PopupController> controller = PopupController::Instance()) controller->CloseLoading(this);
}

// The "Play solo" button only demonstrates the overlay and starts no round. The popup passes
// itself as the owner, and the later CloseLoading calls must pass the same one.
void GalleryPopup::ShowLoading() {
    Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    controller->OpenLoading(this);
    StartRoutine(HideLoadingLater());
}

Engine::Routine GalleryPopup::HideLoadingLater() {
    co_await Engine::WaitSeconds(LOADING_SECONDS);
    // Looked up again after the wait, since the controller may have gone away in the meantime.
    if (Ref<PopupController> controller = PopupController::Instance()) controller->CloseLoading(this);
}

void GalleryPopup::OpenTestPopup() {
    if (Ref<PopupController> controller = PopupController::Instance())
        controller->OpenPopup(TestPopup::Template());
}

void GalleryPopup::QueueToast() {
    auto data = std::make_shared<AchievementData>();
    // The level-up card's texts, which every language's table has.
    data->name = "profile_ach_h_levelUp";
    data->description = "profile_ach_b_levelUp";
    // Runs from achievement_0 to achievement_61 and then starts over, so the 63rd toast shows the
    // first image again.
    data->image = "achievement_" + std::to_string(_toastsQueued % 62);
    ++_toastsQueued;
    Toast::Show(std::move(data));
}

}  // namespace App::Demo
