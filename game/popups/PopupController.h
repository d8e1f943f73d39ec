// The stack of the game's screens: opens each popup from its template on top, slides the new one in from
// the right while the one below leaves to the left, slides a closed one out to the right while the one
// below comes back, and destroys closed popups. Also holds the loading overlay open for any number of
// sources. One per scene: a second controller destroys its own object.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/tween/AnimationCurve.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/language/LanguageSelectionPopup.h"
#include "game/leaderboard/LeaderboardGameTypePopup.h"
#include "game/leaderboard/LeaderboardMenuPopup.h"
#include "game/leaderboard/LeaderboardRatingPopup.h"
#include "game/lobby/GameplayIntroPopup.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/GameplaySPLobbyPopup.h"
#include "game/menu/MenuView.h"
#include "game/menu/SettingsPopup.h"
#include "game/player/AchievementsPopup.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupOf.h"
#include "game/profile/ProfileGlass.h"
#include "game/profile/ProfilePopup.h"
#include "game/results/GameResultPopup.h"
#include "runtime/Action.h"
#include "runtime/Exception.h"

namespace Engine {
class Image;
class Sprite;
class RectTransform;
class Routine;
}  // namespace Engine

class PopupController : public Engine::Behaviour {
public:
    RT_CLASS(PopupController);

    // Seconds of one slide.
    static constexpr float ANIM_TIME = 0.45f;

    PopupController() = default;

    // The registered controller, or null.
    static Engine::Ref<PopupController> Instance() { return _instance; }

    // Told of every popup that enters the stack (true) or leaves it (false), by its registered type
    // name ("MenuView"); a popup of an unregistered type reads as "Popup". A screen that goes hidden
    // under another, or is set aside and put back by CloseAllExcept, stays in the stack. What the observer
    // throws goes to the console. Null (the default) tells no one.
    static void SetStackObserver(System::Action<const std::string&, bool> observer) {
        _stackObserver = std::move(observer);
    }

    // Opens a popup of the template's type on top and returns it. An empty template (ArgumentException),
    // a builder that throws (its exception) or one that returns no popup (InvalidOperationException)
    // leave the stack as it was.
    template <class T>
    requires std::derived_from<T, Popup> Engine::Ref<T> OpenPopup(const Engine::Template<T>& popupTemplate) {
        Engine::Ref<T> created;
        Open(popupTemplate.Name(), popupTemplate.IsEmpty(), [&] {
            created = Engine::Instantiate(popupTemplate, ContainerTransform());
            return Engine::Ref<Popup>(created);
        });
        return created;
    }
    // The same for a popup with a model: the model is set before the popup's OnCreate.
    template <class T, class M>
    requires std::derived_from<T, PopupOf<M>> Engine::Ref<T> OpenPopup(
        const Engine::Template<T>& popupTemplate, M model) {
        Engine::Ref<T> created;
        Open(popupTemplate.Name(), popupTemplate.IsEmpty(), [&] {
            created = Engine::Instantiate(popupTemplate, ContainerTransform());
            if (created) created->SetModel(std::move(model));
            return Engine::Ref<Popup>(created);
        });
        return created;
    }

    // Closes the top popup, unless it is the only one.
    void CloseLast();
    // With a T on top: closes the top as CloseLast does. Else removes every T from the stack and destroys
    // it without hooks or slide; the visible popup stays. Nothing with no T open or a single popup.
    template <class T>
    void Close() {
        CloseWhere([](Popup& popup) { return dynamic_cast<T*>(&popup) != nullptr; });
    }
    // Closes every popup but the topmost T: the top one slides out, the others are destroyed without
    // hooks, and the T comes back from the left unless it was on top. Nothing with fewer than 2 popups.
    template <class T>
    void CloseAllExcept() {
        CloseAllExceptWhere([](Popup& popup) { return dynamic_cast<T*>(&popup) != nullptr; });
    }
    // A T anywhere in the stack.
    template <class T>
    bool IsOpen() const {
        for (const Engine::Ref<Popup>& popup : _popupStack) {
            if (popup && dynamic_cast<T*>(popup.Get()) != nullptr) return true;
        }
        return false;
    }
    // Whether this very popup is in the stack. A popup leaves the stack before its closing hook runs
    // (CloseLast, CloseAllExcept) and stays in it while another one opens over it.
    bool IsInStack(const Popup& popup) const;

    // The screens' openers, each OpenPopup with the screen's template.
    Engine::Ref<LanguageSelectionPopup> OpenLanguageSelection() {
        return OpenPopup(_languageSelectionTemplate);
    }
    // ArgumentException while no menu template is set.
    Engine::Ref<MenuView> OpenMenu() { return OpenPopup(_menuTemplate); }
    Engine::Ref<SettingsPopup> OpenSettings() { return OpenPopup(_settingsTemplate); }
    Engine::Ref<AchievementsPopup> OpenAchievements() { return OpenPopup(_achievementsTemplate); }
    // Another player's profile by id; none or an empty id opens the player's own.
    Engine::Ref<ProfilePopup> OpenProfile(std::optional<std::string> otherUserID);
    // The leaderboard menu, and from it the rating list and the list of LeaderboardMenuPopup's game type.
    Engine::Ref<LeaderboardMenuPopup> OpenLeaderboardMenu();
    Engine::Ref<LeaderboardRatingPopup> OpenLeaderboardRating() {
        return OpenPopup(_leaderboardRatingTemplate);
    }
    Engine::Ref<LeaderboardGameTypePopup> OpenLeaderboardGameType() {
        return OpenPopup(_leaderboardGameTypeTemplate);
    }
    Engine::Ref<GameplayIntroPopup> OpenGameplayIntro() { return OpenPopup(_gameplayIntroTemplate); }
    Engine::Ref<GameplayMPLobbyPopup> OpenGameplayMPLobby() { return OpenPopup(_gameplayMPLobbyTemplate); }
    Engine::Ref<GameplaySPLobbyPopup> OpenGameplaySPLobby() { return OpenPopup(_gameplaySPLobbyTemplate); }
    Engine::Ref<GameplayPopup> OpenGameplay() { return OpenPopup(_gameplayTemplate); }
    Engine::Ref<GameResultPopup> OpenGameResultPopup(
        std::shared_ptr<GameResultRequest> gameResultRequest, std::shared_ptr<GameResultData> gameResultData,
        std::string longestWordFound, std::int32_t objectiveScore, std::int32_t roundScore,
        std::int32_t maxPossibleScore, std::int32_t foundCorrectWordsCount, std::int32_t totalWordsCount);

    // Sources are identity keys only, never read. The first source shows the overlay; adding a source
    // again changes nothing (one removal releases it).
    void OpenLoading(const void* source);
    // The last source to leave hides the overlay; a source that holds nothing changes nothing.
    void CloseLoading(const void* source);
    bool IsLoadingShown() const;

    // The open popups, bottom first; the last one is on top.
    std::vector<Engine::Ref<Popup>> PopupStack() const;
    Engine::Ref<Popup> Top() const;

    // What the scene template wires.
    const Engine::AnimationCurve& AnimationCurve() const { return _animationCurve; }
    void SetAnimationCurve(Engine::AnimationCurve curve) { _animationCurve = std::move(curve); }
    const Engine::Ref<Engine::RectTransform>& PopupContainer() const { return _popupContainer; }
    void SetPopupContainer(Engine::Ref<Engine::RectTransform> container) {
        _popupContainer = std::move(container);
    }
    const Engine::Ref<Engine::Image>& Logo() const { return _logo; }
    // Shows a language's logo art: the sprite in its own colours, keeping its shape, with the logo's
    // placeholder children (the scene's title text) hidden. A null sprite or no logo changes nothing.
    void ShowLogo(std::shared_ptr<Engine::Sprite> sprite);
    void SetLogo(Engine::Ref<Engine::Image> logo) { _logo = std::move(logo); }
    const Engine::Ref<Engine::RectTransform>& LogoRectTransform() const { return _logoRectTransform; }
    void SetLogoRectTransform(Engine::Ref<Engine::RectTransform> rect) {
        _logoRectTransform = std::move(rect);
    }
    const Engine::Template<LanguageSelectionPopup>& LanguageSelectionTemplate() const {
        return _languageSelectionTemplate;
    }
    void SetLanguageSelectionTemplate(Engine::Template<LanguageSelectionPopup> value) {
        _languageSelectionTemplate = std::move(value);
    }
    const Engine::Template<MenuView>& MenuTemplate() const { return _menuTemplate; }
    void SetMenuTemplate(Engine::Template<MenuView> value) { _menuTemplate = std::move(value); }
    const Engine::Template<SettingsPopup>& SettingsTemplate() const { return _settingsTemplate; }
    void SetSettingsTemplate(Engine::Template<SettingsPopup> value) { _settingsTemplate = std::move(value); }
    void SetAchievementsTemplate(Engine::Template<AchievementsPopup> value) {
        _achievementsTemplate = std::move(value);
    }
    // The scene's profile bar, or null. Qualified: the getter's name hides the type's in this class.
    const Engine::Ref<::ProfileGlass>& ProfileGlass() const { return _profileGlass; }
    void SetProfileGlass(Engine::Ref<::ProfileGlass> profileGlass) {
        _profileGlass = std::move(profileGlass);
    }
    const Engine::Template<ProfilePopup>& ProfileTemplate() const { return _profileTemplate; }
    void SetProfileTemplate(Engine::Template<ProfilePopup> value) { _profileTemplate = std::move(value); }
    const Engine::Template<GameplayPopup>& GameplayTemplate() const { return _gameplayTemplate; }
    void SetGameplayTemplate(Engine::Template<GameplayPopup> value) { _gameplayTemplate = std::move(value); }
    void SetGameplayIntroTemplate(Engine::Template<GameplayIntroPopup> value) {
        _gameplayIntroTemplate = std::move(value);
    }
    void SetGameplayMPLobbyTemplate(Engine::Template<GameplayMPLobbyPopup> value) {
        _gameplayMPLobbyTemplate = std::move(value);
    }
    void SetGameplaySPLobbyTemplate(Engine::Template<GameplaySPLobbyPopup> value) {
        _gameplaySPLobbyTemplate = std::move(value);
    }
    void SetGameResultTemplate(Engine::Template<GameResultPopup> value) {
        _gameResultTemplate = std::move(value);
    }
    void SetLeaderboardMenuTemplate(Engine::Template<LeaderboardMenuPopup> value) {
        _leaderboardMenuTemplate = std::move(value);
    }
    void SetLeaderboardRatingTemplate(Engine::Template<LeaderboardRatingPopup> value) {
        _leaderboardRatingTemplate = std::move(value);
    }
    void SetLeaderboardGameTypeTemplate(Engine::Template<LeaderboardGameTypePopup> value) {
        _leaderboardGameTypeTemplate = std::move(value);
    }
    const Engine::Ref<Engine::GameObject>& Loading() const { return _loading; }
    void SetLoading(Engine::Ref<Engine::GameObject> loading) { _loading = std::move(loading); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Match = std::function<bool(Popup&)>;

    void Open(const std::string& templateName, bool emptyTemplate,
              const std::function<Engine::Ref<Popup>()>& create);
    void CloseWhere(const Match& isTarget);
    void CloseAllExceptWhere(const Match& isKept);
    // Pops the top, slides it out to the right and destroys it at the end; the new top comes back.
    void CloseTop();
    // Stops the slide already running on the popup (without its completion), then starts this one.
    void StartSlide(const Engine::Ref<Popup>& popup, int direction, bool opening, bool destroyAtEnd);
    Engine::Routine Slide(Engine::Ref<Popup> popup, int direction, bool opening, bool destroyAtEnd);
    void PlaySlideSound() const;
    // Forgets popups something else destroyed.
    void Prune();
    Engine::Transform* ContainerTransform() const;
    static void DestroyPopup(const Engine::Ref<Popup>& popup);
    static void Report(const Popup& popup, bool entered);

    static inline Engine::Ref<PopupController> _instance;
    static inline System::Action<const std::string&, bool> _stackObserver;

    Engine::Ref<Engine::RectTransform> _popupContainer;
    Engine::Ref<Engine::Image> _logo;
    Engine::Ref<Engine::RectTransform> _logoRectTransform;
    Engine::Ref<Engine::GameObject> _loading;
    Engine::Ref<::ProfileGlass> _profileGlass;
    // The shipped screens unless a scene sets others.
    Engine::Template<LanguageSelectionPopup> _languageSelectionTemplate = LanguageSelectionPopup::Template();
    Engine::Template<MenuView> _menuTemplate = MenuView::Template();
    Engine::Template<SettingsPopup> _settingsTemplate = SettingsPopup::Template();
    Engine::Template<AchievementsPopup> _achievementsTemplate = AchievementsPopup::Template();
    Engine::Template<ProfilePopup> _profileTemplate = ProfilePopup::Template();
    Engine::Template<GameplayPopup> _gameplayTemplate = GameplayPopup::Template();
    Engine::Template<GameplayIntroPopup> _gameplayIntroTemplate = GameplayIntroPopup::Template();
    Engine::Template<GameplayMPLobbyPopup> _gameplayMPLobbyTemplate = GameplayMPLobbyPopup::Template();
    Engine::Template<GameplaySPLobbyPopup> _gameplaySPLobbyTemplate = GameplaySPLobbyPopup::Template();
    Engine::Template<GameResultPopup> _gameResultTemplate = GameResultPopup::Template();
    Engine::Template<LeaderboardMenuPopup> _leaderboardMenuTemplate = LeaderboardMenuPopup::Template();
    Engine::Template<LeaderboardRatingPopup> _leaderboardRatingTemplate = LeaderboardRatingPopup::Template();
    Engine::Template<LeaderboardGameTypePopup> _leaderboardGameTypeTemplate =
        LeaderboardGameTypePopup::Template();
    Engine::AnimationCurve _animationCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<Engine::Ref<Popup>> _popupStack;
    std::unordered_set<const void*> _loaderSources;
};
