// The profile bar under the menu's header: the current language's avatar, level, nickname and level
// progress on a card that slides down into its strip while the menu is open and the profile is synced.
// It is also what synchronises the player with the game server: once per language it adopts the old
// app's player found by nickname, then fetches the profile (stored by the request). The scene holds one
// on an always-active strip, wired to the popup controller; Load reaches it from anywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "sdk/data/Language.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class SlicedFilledImage;
class Text;
class Tween;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class UDIDRetrieveData;

class ProfileGlass : public Engine::Behaviour {
public:
    RT_CLASS(ProfileGlass);

    using Language = Zorv::Ostrel::GameData::Language;

    // Canvas units: the strip's height, the card's y while shown and while hidden (its pivot is at its
    // top, anchored to the strip's top).
    static constexpr float STRIP_HEIGHT = 120.0f;
    static constexpr float SHOWN_Y = 0.0f;
    static constexpr float HIDDEN_Y = -120.0f;
    // Seconds of one slide.
    static constexpr float SLIDE_TIME = 0.45f;

    ProfileGlass() = default;

    // Reloads the current language's player on the scene's bar (the popup controller's): its achievement
    // counts, then RefreshProfile. Without a bar it only counts the call.
    static void Load();
    // Starts the sync for the current language: unsynced and slid out, then the old app's player looked
    // up once per language, then RequestProfile.
    void RefreshProfile();
    // Fetches the profile, which the request stores; a success marks the bar synced.
    void RequestProfile();
    // Load, when no fetch runs, the profile is not synced, the network answers, the language selection
    // is not open and the server endpoint is known.
    void TryUpdate();

    // The menu's coming and going. Open marks the bar open and slides it in when synced; nothing while
    // already open. Close unmarks it and slides it out.
    void Open();
    void Close();
    bool IsOpen() const { return _isOpen; }
    // Whether the current language's profile came back from the game server in this run.
    bool IsSynced() const { return _isSynced; }
    bool IsSyncing() const { return _isSyncing; }

    // The stored level progress, (XP - XPCurrentLevel) / (XPNextLevel - XPCurrentLevel); 0 when the two
    // bounds are equal (nothing synced yet).
    static float GetLevelPercentage();

    // The card and its parts, as the bar builds them.
    const Engine::Ref<Engine::RectTransform>& GlassRect() const { return _glassRect; }
    const Engine::Ref<Engine::Text>& LevelText() const { return _levelText; }
    const Engine::Ref<Engine::Text>& UsernameText() const { return _usernameText; }
    const Engine::Ref<Engine::Image>& AvatarImage() const { return _avatarImage; }
    const Engine::Ref<Engine::SlicedFilledImage>& BarFillImage() const { return _barFillImage; }
    const Engine::Ref<Zorv::Tovak::View::Button>& AchievementsButton() const { return _achievementsButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& ProfileButton() const { return _profileButton; }
    const Engine::Ref<Zorv::Tovak::View::Button>& ProfileDisplayButton() const {
        return _profileDisplayButton;
    }

    // How often Load ran since the last reset (for tests of its callers).
    static int LoadCalls() { return _loadCalls; }
    static void ResetForTests() { _loadCalls = 0; }
    // For tests of the screens that wait for a synced profile.
    void SetSyncedForTests(bool synced) { _isSynced = synced; }

protected:
    // Builds the card, hides it and registers the buttons and the connectivity listener.
    void Awake() override;
    void OnDestroy() override;
    // The resume: TryUpdate.
    void OnApplicationPause(bool paused) override;

private:
    void BuildCard();
    void SlideIn();
    void SlideOut();
    // Kills the running slide and starts one to `y`; at the end of a slide out the card is deactivated.
    void Slide(float y, bool deactivateAtEnd);
    // Fills the card from the stored player: level, nickname, progress and avatar.
    void ShowStored();
    void OnConnectionChanged(bool reachable);
    void OnMigrationResult(Language language, const std::string& nick,
                           const std::shared_ptr<UDIDRetrieveData>& data);
    void OnAchievementsButtonClick();
    void OnProfileButtonClick();

    static inline int _loadCalls = 0;

    Engine::Ref<Engine::RectTransform> _glassRect;
    Engine::Ref<Engine::Text> _levelText;
    Engine::Ref<Engine::Text> _usernameText;
    Engine::Ref<Engine::Image> _avatarImage;
    Engine::Ref<Engine::SlicedFilledImage> _barFillImage;
    Engine::Ref<Zorv::Tovak::View::Button> _achievementsButton;
    Engine::Ref<Zorv::Tovak::View::Button> _profileButton;
    Engine::Ref<Zorv::Tovak::View::Button> _profileDisplayButton;
    std::shared_ptr<Engine::Tween> _slide;

    bool _isOpen = false;
    bool _isSynced = false;
    bool _isSyncing = false;
    // Counts profile requests: only the latest one's answer acts, so one a language change left behind
    // cannot mark the new language synced or clear the new request's running flag.
    std::uint64_t _profileRequestId = 0;
};
