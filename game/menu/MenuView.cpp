/*
 * Builds the main menu's objects in code, connects its buttons and moves its header against the
 * popup's sideways slide. Build creates the hierarchy and stores the references; OnCreate later
 * adds the click handlers and takes the header's resting world x, before the first slide can shift
 * it. The opening and closing hooks turn slide progress into a height and pass it to
 * SetHudAndLogoPos, which puts the world x back after each move. That x is stored together with
 * the screen width it was measured at, so a later width mismatch shows that it must be measured
 * again. Online play and the leaderboard first have to pass CheckOnline.
 */
#include "game/menu/MenuView.h"

#include <cstddef>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/language/LanguageInfoBank.h"
#include "game/lobby/LobbyLayout.h"
#include "game/look/LocalizedTMPText.h"
#include "game/look/SoundManager.h"
#include "game/look/UiKit.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/profile/ProfileGlass.h"
#include "game/round/GameConfig.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/UserData.h"
#include "sdk/device/InAppRating.h"

RT_DEFINE_TYPE(MenuView, "MenuView", "Game") { type.Base<Popup>(); }

namespace {

using Engine::RectTransform;
using Engine::Ref;
using Zorv::Tovak::View::Button;

// Translation keys, not visible text: MenuPill gives them to the label's LocalizedTMPText.
constexpr const char* kOnlineKey = "menu_btn_online";
constexpr const char* kSoloKey = "menu_btn_solo";
constexpr const char* kLeaderboardKey = "menu_btn_leaderboard";

// The header's round buttons: a 52-unit chip, 16 units in from the side, level with the logo.
constexpr float kRoundButton = 52.0f;
constexpr float kRoundButtonInset = 16.0f;
// Below the header, the strip the profile bar shows in; the pills start under it.
constexpr float kProfileStrip = 120.0f;
constexpr float kPillWidth = 280.0f;
constexpr float kPillGap = 20.0f;
// 100 + 120 + 24 = 244 units below the top of the screen.
constexpr float kFirstPillTop = MenuView::HUD_HEIGHT + kProfileStrip + 24.0f;
// The leaderboard pill's trophy, and the room kept free for it on both sides of the label.
constexpr float kIconSize = 26.0f;
constexpr float kIconRoom = 40.0f;

// Looked up at each use instead of being stored; callers test the result, as there may be no
// controller.
Ref<PopupController> Controller() { return PopupController::Instance(); }

// A round chip button of the header with a picture centred on it, on the left or right edge.
Ref<Button> RoundButton(RectTransform& hud, std::string name, bool right) {
    // Held for the whole function, so the animation and the colours come from the same theme.
    const std::shared_ptr<const Theme> theme = Theme::Current();
    const float edge = right ? 1.0f : 0.0f;
    // The offset of the button's centre from its edge: 16 + 52 / 2 = 42 units, and -42 on the
    // right edge, where inward means to the left.
    const float x = (kRoundButtonInset + kRoundButton / 2.0f) * (right ? -1.0f : 1.0f);
    Ref<RectTransform> rect = UiKit::Rect(hud.GetTransform(), std::move(name), {edge, 0.5f}, {edge, 0.5f},
                                          {x, 0.0f}, {kRoundButton, kRoundButton});
    Ref<Engine::Image> face = UiKit::AddImage(*rect, "ui/circle", "chip");
    Ref<Button> button = rect->GetGameObject().AddComponent<Button>();
    button->SetTargetGraphic(face.Get());
    button->SetTransition(Engine::Transition::Animation);
    button->SetAnimation(theme->AnimationBlockOf("card"));
    button->SetColors(theme->ColorBlockOf("card"));
    return button;
}

// A pill of the menu's column, centred across the screen, `top` units down, labelled with `key`.
Ref<Button> MenuPill(Engine::Transform& screen, std::string name, const char* key, std::string_view style,
                     float top, float labelInset = 0.0f) {
    const float height = Theme::Current()->Button(style).height;
    // The row carries the vertical place and takes its height from the style. Of its 375 units the
    // 280-unit pill leaves 95, or 47.5 on each side when centred.
    Ref<RectTransform> row = UiKit::TopLeft(screen, name + "Row", 0.0f, top, 375.0f, height);
    // The name is moved only here, after the row's name was built from it. The label starts empty
    // because its text comes from the key set below.
    Ref<Button> button = UiKit::PillButton(*row, std::move(name), "", style, {0.0f, 0.0f}, kPillWidth);
    if (Ref<Engine::Text> label = LobbyLayout::PillLabel(*button)) {
        auto& labelRect = dynamic_cast<RectTransform&>(label->GetTransform());
        // The inset is taken off both sides to keep the label centred on the pill: with kIconRoom
        // = 40 it gets 80 units narrower, with the default 0 it keeps its size.
        labelRect.SetSizeDelta(labelRect.SizeDelta() - Engine::Vector2{2.0f * labelInset, 0.0f});
        Ref<LocalizedTMPText> localized = label->GetGameObject().AddComponent<LocalizedTMPText>();
        localized->text = label;
        localized->key = key;
        LobbyLayout::OneLine(*label, 10);
    }
    return button;
}

}  // namespace

// Makes the objects and fills the references but adds no click handlers; those are bound to the
// created component in OnCreate.
Ref<MenuView> MenuView::Build(Engine::GameObject& root) {
    // No background of its own: the scene's shows through, and with it the logo in the header.
    UiKit::StretchRoot(root);
    Ref<MenuView> menu = root.AddComponent<MenuView>();
    Engine::Transform& screen = root.GetTransform();

    // Stretched along the top edge with the pivot at its own top middle. So anchored y 0 is flush
    // with the top of the screen, y 100 is just out of view above it, and the header's world x is
    // the middle of the screen.
    Ref<RectTransform> hud = UiKit::Rect(screen, "Hud", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                                         {0.0f, MenuView::HUD_HEIGHT}, {0.5f, 1.0f});
    Ref<Button> flagButton = RoundButton(*hud, "FlagButton", false);
    Ref<RectTransform> flag =
        UiKit::Centered(flagButton->GetTransform(), "Flag", {0.0f, 0.0f}, {36.0f, 24.0f});
    // A starting picture. ShowLanguageFlag replaces it on opening, or leaves it when it finds no
    // usable flag.
    Ref<Engine::Image> flagImage = UiKit::AddImage(*flag, "flags/en_0", Engine::Color::White());
    flagImage->SetPreserveAspect(true);
    // Keeps the picture out of pointer hit tests, so a tap lands on the button's own face; the
    // gear and the trophy do the same.
    flagImage->SetRaycastTarget(false);
    Ref<Button> settingsButton = RoundButton(*hud, "SettingsButton", true);
    Ref<RectTransform> gear =
        UiKit::Centered(settingsButton->GetTransform(), "Gear", {0.0f, 0.0f}, {30.0f, 30.0f});
    UiKit::AddImage(*gear, "ui/gear", "onBackground")->SetRaycastTarget(false);

    // The primary style's height spaces the whole column: the pills start at 244, 244 + step and
    // 244 + 2 * step, whatever the heights of the other styles.
    const float step = Theme::Current()->Button("primary").height + kPillGap;
    Ref<Button> online = MenuPill(screen, "OnlineButton", kOnlineKey, "primary", kFirstPillTop);
    Ref<Button> solo = MenuPill(screen, "SoloButton", kSoloKey, "accent", kFirstPillTop + step);
    Ref<Button> leaderboard = MenuPill(screen, "LeaderboardButton", kLeaderboardKey, "card",
                                       kFirstPillTop + 2.0f * step, kIconRoom);
    // The trophy's centre is 40 / 2 + 10 = 30 units from the pill's left edge, so the 26-unit
    // picture covers 17 to 43.
    Ref<RectTransform> trophy = UiKit::Rect(leaderboard->GetTransform(), "Trophy", {0.0f, 0.5f}, {0.0f, 0.5f},
                                            {kIconRoom / 2.0f + 10.0f, 2.0f}, {kIconSize, kIconSize});
    UiKit::AddImage(*trophy, "ui/trophy", "ink")->SetRaycastTarget(false);

    menu->_multiplayerButton = online;
    menu->_singlePlayerButton = solo;
    menu->_leaderboardButton = leaderboard;
    menu->_flagButton = flagButton;
    menu->_settingsButton = settingsButton;
    menu->_hudRect = hud;
    menu->_flagImage = flagImage;
    return menu;
}

const Engine::Template<MenuView>& MenuView::Template() {
    // The first call builds and registers the template; later calls return the same object without
    // registering it again.
    static const Engine::Template<MenuView> value = [] {
        Engine::Template<MenuView> made("MenuView", &MenuView::Build);
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void MenuView::OnCreate() {
    Popup::OnCreate();
    if (Ref<SoundManager> sound = SoundManager::Instance())
        sound->ControlMusic(PlayerPrefsManager::GetMusic());

    // Asked once: the stored progress marks it done for every later visit.
    const std::int32_t progress = Zorv::Ostrel::Core::UserData::GetProgress();
    // With the threshold at 9, progress 9 does not ask and 10 does. The progress is stored as the
    // level, and as it is above 9 here it can't read as 0 next time. A negative stored level also
    // counts as asked.
    if (progress > REVIEW_AFTER_PROGRESS && PlayerPrefsManager::GetLastReviewLevel() == 0) {
        Zorv::Ostrel::Tools::InAppRating::Request();
        PlayerPrefsManager::SetLastReviewLevel(progress);
    }

    // Handlers are added at creation, not in the opening hooks: those run on every visit, and each
    // would add another call to the same click.
    if (_multiplayerButton)
        _multiplayerButton->AddButtonClickListener(
            System::Action<>(this, &MenuView::OnMultiplayerButtonClicked));
    if (_singlePlayerButton)
        _singlePlayerButton->AddButtonClickListener(
            System::Action<>(this, &MenuView::OnSinglePlayerButtonClicked));
    if (_leaderboardButton)
        _leaderboardButton->AddButtonClickListener(
            System::Action<>(this, &MenuView::OnLeaderboardButtonClicked));
    if (_flagButton)
        _flagButton->AddButtonClickListener(System::Action<>(this, &MenuView::OnFlagButtonClicked));
    if (_settingsButton)
        _settingsButton->AddButtonClickListener(System::Action<>(this, &MenuView::OnSettingsButtonClicked));

    // Taken while the popup still sits at x 0: the opening slide only starts after this.
    if (_hudRect) {
        _hudRect->SetAnchoredPosition({0.0f, 0.0f});
        // Read after the anchored x is zeroed; on a 750-pixel screen this gives 375.
        _initialHudPosX = _hudRect->Position().x;
        // Must be stored whenever _initialHudPosX is, or SetHudAndLogoPos would compare against
        // the wrong screen. Until now it is -1, which matches no real width.
        _initialHudScreenWidth = ScreenWidth();
    }
}

void MenuView::OnStartedOpening() {
    const Ref<PopupController> controller = Controller();
    if (controller && controller->ProfileGlass()) controller->ProfileGlass()->Open();
    ShowLanguageFlag();
    SetHudAndLogoPos(0.0f, HUD_HEIGHT);
    // On later openings the call above has just raised the logo to 100 / 2.4 - 50 = -8.33. This
    // sets it to rest, and the next WhileOpening places it by progress again.
    if (_firstOpenCompleted && controller && controller->LogoRectTransform())
        controller->LogoRectTransform()->SetAnchoredPosition({0.0f, LOGO_REST_Y});
    Popup::OnStartedOpening();
}

void MenuView::WhileOpening(float progress) {
    Popup::WhileOpening(progress);
    // Progress 0, 0.5 and 1 give y 100, 50 and 0. This follows the base call so that the header's
    // world x is restored after any move the base makes to the popup, its parent.
    SetHudAndLogoPos(0.0f, HUD_HEIGHT - HUD_HEIGHT * progress);
}

void MenuView::OnCompletedOpening() {
    Popup::OnCompletedOpening();
    SetHudAndLogoPos(0.0f, 0.0f);
    // During the first opening the flag is still false, so the logo has not been touched. Setting
    // it only at the end lets the first closing be the first to move the logo.
    if (_firstOpenCompleted) {
        const Ref<PopupController> controller = Controller();
        if (controller && controller->LogoRectTransform())
            controller->LogoRectTransform()->SetAnchoredPosition({0.0f, LOGO_REST_Y});
    } else {
        _firstOpenCompleted = true;
    }
}

void MenuView::OnStartedClosing() {
    Popup::OnStartedClosing();
    // Puts the logo at 0 / 2.4 - 50 = -50 before the closing slide, even if the first opening left
    // it elsewhere.
    SetHudAndLogoPos(0.0f, 0.0f);
    const Ref<PopupController> controller = Controller();
    if (controller && controller->ProfileGlass() && controller->ProfileGlass()->IsOpen())
        controller->ProfileGlass()->Close();
}

void MenuView::WhileClosing(float progress) {
    Popup::WhileClosing(progress);
    // The reverse of the opening: at progress 0.5 the header is at 50 and the logo at 50 / 2.4 -
    // 50 = -29.17.
    SetHudAndLogoPos(0.0f, HUD_HEIGHT * progress);
}

void MenuView::OnCompletedClosing() {
    Popup::OnCompletedClosing();
    // Sets the end position outright, so it does not depend on the last progress value being
    // exactly 1.
    SetHudAndLogoPos(0.0f, HUD_HEIGHT);
}

// Only reads the current state. A missing controller or profile bar counts as not online, and the
// callers then return without changing anything.
bool MenuView::CheckOnline() const {
    if (!Zorv::Ostrel::Core::ConnectionListener::Reachable()) return false;
    const Ref<PopupController> controller = Controller();
    return controller && controller->ProfileGlass() && controller->ProfileGlass()->IsSynced();
}

void MenuView::SetHudAndLogoPos(float x, float y) {
    if (_hudRect) {
        // A size change the menu missed while hidden leaves the resting x in the old screen's pixels.
        if (ScreenWidth() != _initialHudScreenWidth) TakeInitialHudPosX();
        // The order matters: setting the anchored position takes x along with the sliding popup,
        // so the world x is overwritten last. If the slide carried the header to world x 675 and
        // it rests at 375, it goes back to 375 with the new y kept.
        _hudRect->SetAnchoredPosition({x, y});
        const Engine::Vector3 world = _hudRect->Position();
        _hudRect->SetPosition({_initialHudPosX, world.y, world.z});
    }
    // Until the first opening has completed the logo stays where it was before the menu; after
    // that it follows at y / 2.4 - 50.
    if (!_firstOpenCompleted) return;
    const Ref<PopupController> controller = Controller();
    if (controller && controller->LogoRectTransform())
        controller->LogoRectTransform()->SetAnchoredPosition({0.0f, y / LOGO_FOLLOW_RATIO + LOGO_REST_Y});
}

void MenuView::OnRectSizeChanged() { TakeInitialHudPosX(); }

void MenuView::TakeInitialHudPosX() {
    if (!_hudRect) return;
    RectTransform& popup = PopupRect();
    // Both places are saved because either x can be non-zero in mid-slide: the popup's from the
    // slide, the header's from the offset that holds its world x. With both zeroed, the world x
    // read is the resting one.
    const Engine::Vector2 popupAt = popup.AnchoredPosition();
    const Engine::Vector2 hudAt = _hudRect->AnchoredPosition();
    popup.SetAnchoredPosition({0.0f, popupAt.y});
    _hudRect->SetAnchoredPosition({0.0f, hudAt.y});
    _initialHudPosX = _hudRect->Position().x;
    _initialHudScreenWidth = ScreenWidth();
    _hudRect->SetAnchoredPosition(hudAt);
    popup.SetAnchoredPosition(popupAt);
}

float MenuView::ScreenWidth() {
    // Corners 0 and 2 are diagonal opposites, so their x difference is the width. A slide shifts
    // both alike and does not change it.
    const auto corners = PopupRect().GetWorldCorners();
    return corners[2].x - corners[0].x;
}

// Every early return keeps the picture now shown, so missing language data never blanks the
// button.
void MenuView::ShowLanguageFlag() {
    if (!_flagImage) return;
    const Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    const PlayerPrefsManager::Language language = PlayerPrefsManager::GetLanguage();
    if (!bank || !bank->LanguageAvailable(language)) return;
    const auto& flags = bank->GetLanguageInfo(language)->Flags();
    if (flags.empty()) return;
    std::int32_t index = PlayerPrefsManager::GetLanguageFlagIndex();
    // An index outside the list falls back to the first flag: with two flags, both 5 and -1 become
    // 0. The sign is tested before the cast, which would turn a negative into a huge unsigned
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= flags.size()) index = 0;
    const Engine::SpriteRef& flag = flags[static_cast<std::size_t>(index)];
    if (!flag.IsSet()) return;
    if (std::shared_ptr<Engine::Sprite> sprite = Engine::Resources::LoadSprite(flag.name))
        _flagImage->SetSprite(std::move(sprite));
}

void MenuView::OnMultiplayerButtonClicked() {
    if (!CheckOnline()) return;
    const Ref<PopupController> controller = Controller();
    if (!controller) return;
    // Set only after both checks, so a refused press leaves the mode as it was, and before the
    // next screen opens.
    GameConfig::SetMode(GameMode::Online);
    // The first game is marked done as the intro opens, not when a round ends, so the next press
    // goes to the lobby.
    if (PlayerPrefsManager::IsFirstGame()) {
        PlayerPrefsManager::CompleteFirstGame();
        controller->OpenGameplayIntro();
    } else {
        controller->OpenGameplayMPLobby();
    }
}

// Needs no connection and leaves the first-game mark alone, so the intro still comes with the
// first online press.
void MenuView::OnSinglePlayerButtonClicked() {
    const Ref<PopupController> controller = Controller();
    if (!controller) return;
    GameConfig::SetMode(GameMode::Solo);
    controller->OpenGameplaySPLobby();
}

void MenuView::OnLeaderboardButtonClicked() {
    if (!CheckOnline()) return;
    if (const Ref<PopupController> controller = Controller()) controller->OpenLeaderboardMenu();
}

void MenuView::OnFlagButtonClicked() {
    if (const Ref<PopupController> controller = Controller()) controller->OpenLanguageSelection();
}

void MenuView::OnSettingsButtonClicked() {
    if (const Ref<PopupController> controller = Controller()) controller->OpenSettings();
}
