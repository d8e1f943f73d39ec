// The main menu, the root screen once a language is chosen: online, solo and leaderboard pills, the flag
// button (language selection) and the settings button in the header, the music by the player's setting
// and one store-review request after the tenth round. While the menu slides sideways its header strip
// stays put horizontally and rises out of view (and comes back), the scene's logo following it from the
// second opening on. Built from the template "MenuView", the popup stack's menu.
#pragma once

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/popups/Popup.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class MenuView : public Popup {
public:
    RT_CLASS(MenuView);

    // Canvas units: the header strip's height, how far it rises while the menu slides away, and the
    // logo's resting height in it.
    static constexpr float HUD_HEIGHT = 100.0f;
    static constexpr float LOGO_REST_Y = -50.0f;
    // The logo moves 1 unit for every 2.4 the header does.
    static constexpr float LOGO_FOLLOW_RATIO = 2.4f;
    // The review is asked once the progress counter (rounds played) is above this.
    static constexpr int REVIEW_AFTER_PROGRESS = 9;

    MenuView() = default;

    // The registered template "MenuView".
    static const Engine::Template<MenuView>& Template();

    // Music, the one review request, the buttons, and the header's resting world x.
    void OnCreate() override;
    // The profile bar opens, the flag of the stored language shows, the header rises to 100 (the logo
    // back to rest after the first opening); then the base.
    void OnStartedOpening() override;
    void WhileOpening(float progress) override;
    void OnCompletedOpening() override;
    void OnStartedClosing() override;
    void WhileClosing(float progress) override;
    void OnCompletedClosing() override;

    // The network is reachable and the profile bar has synced the player.
    bool CheckOnline() const;
    // The header at anchored (x, y) with its world x held at the resting one; from the second opening
    // on the logo at (0, y / 2.4 - 50).
    void SetHudAndLogoPos(float x, float y);

    const Engine::Ref<Zorv::Tovak::View::Button>& MultiplayerButton() const { return _multiplayerButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& SinglePlayerButton() const { return _singlePlayerButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& LeaderboardButton() const { return _leaderboardButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& FlagButton() const { return _flagButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& SettingsButton() const { return _settingsButton; }
    const Engine::Ref<Engine::RectTransform>& HudRect() const { return _hudRect; }
    const Engine::Ref<Engine::Image>& FlagImage() const { return _flagImage; }
    float InitialHudPosX() const { return _initialHudPosX; }
    bool FirstOpenCompleted() const { return _firstOpenCompleted; }

protected:
    // A new canvas size moves the screen in pixels: the header's resting world x is taken again.
    void OnRectSizeChanged() override;

private:
    // The template's builder.
    static Engine::Ref<MenuView> Build(Engine::GameObject& root);
    void OnMultiplayerButtonClicked();
    void OnSinglePlayerButtonClicked();
    void OnLeaderboardButtonClicked();
    void OnFlagButtonClicked();
    void OnSettingsButtonClicked();
    void ShowLanguageFlag();
    // The header's world x with it and the popup both at anchored x 0, whatever their places now; the
    // places are left as they were.
    void TakeInitialHudPosX();
    // The popup's width in pixels, which changes with the canvas's size and scale.
    float ScreenWidth();

    // Editor references, set by the template.
    Engine::Ref<Zorv::Tovak::View::Button> _multiplayerButton;
    Engine::Ref<Zorv::Tovak::View::Button> _singlePlayerButton;
    Engine::Ref<Zorv::Tovak::View::Button> _leaderboardButton;
    Engine::Ref<Zorv::Tovak::View::Button> _flagButton;
    Engine::Ref<Zorv::Tovak::View::Button> _settingsButton;
    Engine::Ref<Engine::RectTransform> _hudRect;
    Engine::Ref<Engine::Image> _flagImage;

    float _initialHudPosX = 0.0f;
    // The screen width _initialHudPosX was taken at; a hidden menu misses size changes.
    float _initialHudScreenWidth = -1.0f;
    bool _firstOpenCompleted = false;
};
