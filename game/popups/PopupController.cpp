/*
 * Runs a stack of popups whose last entry is the one on screen. Operations that change the stack
 * first drop entries whose popup has been destroyed, then update the stack, report to the
 * observer, call the started hooks and launch a Slide routine. That routine calls the While hooks
 * frame by frame and finally the completed hook. A closing popup therefore leaves the stack at
 * once, while its object lives on until its slide ends. The loading indicator is separate from the
 * stack and is governed by a set of sources.
 */
#include "game/popups/PopupController.h"

#include <algorithm>
#include <exception>
#include <typeindex>
#include <typeinfo>

#include "engine/Console.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/WaitFrame.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/look/SoundManager.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeInfo.h"

RT_DEFINE_TYPE(PopupController, "PopupController", "Game") { type.Base<Engine::Behaviour>(); }

void PopupController::Awake() {
    // The first controller wins; a later one destroys its own game object and leaves the instance
    // as it is.
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<PopupController>(this);
}

void PopupController::OnDestroy() {
    // Only the registered controller clears the instance, so the end of a duplicate does not
    // unregister the first.
    if (_instance.Get() == this) _instance = nullptr;
}

void PopupController::ShowLogo(std::shared_ptr<Engine::Sprite> sprite) {
    if (!_logo || !sprite) return;
    _logo->SetSprite(std::move(sprite));
    _logo->SetColor(Engine::Color::White());
    _logo->SetPreserveAspect(true);
    Engine::Transform& logo = _logo->GetTransform();
    // The children are hidden rather than destroyed, leaving the sprite to stand alone.
    for (int i = 0; i < logo.ChildCount(); ++i) logo.GetChild(i).GetGameObject().SetActive(false);
}

void PopupController::Open(const std::string& templateName, bool emptyTemplate,
                           const std::function<Engine::Ref<Popup>()>& create) {
    if (emptyTemplate) {
        throw System::ArgumentException("The popup template '" + templateName + "' is empty.", "template");
    }
    Prune();
    // Built before anything moves, so a builder that throws or builds no popup leaves the stack as it
    // was; the new popup's hooks still come after the old top's.
    Engine::Ref<Popup> popup = create();
    if (!popup) {
        throw System::InvalidOperationException("The popup template '" + templateName + "' built no popup.");
    }
    // The old top stays on the stack and is merely slid out, so that CloseTop can bring it back.
    // Both slides use direction 1: it leaves towards -375 while the new popup comes from 375.
    if (!_popupStack.empty()) {
        const Engine::Ref<Popup> top = _popupStack.back();
        top->OnStartedClosing();
        StartSlide(top, 1, false, false);
    }
    PlaySlideSound();
    popup->OnCreate();
    popup->OnStartedOpening();
    // Pushed before the report, so the observer is told of a popup that is already on the stack.
    _popupStack.push_back(popup);
    Report(*popup, true);
    StartSlide(popup, 1, true, false);
}

void PopupController::CloseLast() {
    Prune();
    // The last remaining popup is not closed this way, which also guarantees CloseTop an entry to
    // return to.
    if (_popupStack.size() < 2) return;
    CloseTop();
}

// Needs at least two living entries; both callers prune and check the size first.
void PopupController::CloseTop() {
    // Copied, because pop_back destroys the stack's own reference.
    const Engine::Ref<Popup> closing = _popupStack.back();
    _popupStack.pop_back();
    Report(*closing, false);
    closing->OnStartedClosing();
    StartSlide(closing, -1, false, true);
    PlaySlideSound();
    const Engine::Ref<Popup> back = _popupStack.back();
    back->OnStartedOpening();
    // Direction -1 mirrors Open: at progress 0.4 the closing popup is at 150 and this one at -225,
    // one popup width apart.
    StartSlide(back, -1, true, false);
}

void PopupController::CloseWhere(const Match& isTarget) {
    Prune();
    if (_popupStack.size() < 2) return;
    // A matching top is the only one closed, even if others below it match too.
    if (isTarget(*_popupStack.back())) {
        CloseTop();
        return;
    }
    std::vector<Engine::Ref<Popup>> removed;
    // The top does not match here, so at least one entry survives. Matches are collected first and
    // reported once the stack is final.
    std::erase_if(_popupStack, [&](const Engine::Ref<Popup>& popup) {
        if (!isTarget(*popup)) return false;
        removed.push_back(popup);
        return true;
    });
    for (const Engine::Ref<Popup>& popup : removed) {
        Report(*popup, false);
        // Destroyed without a slide or hooks, since these lie below the top; a slide still running
        // on one ends when it finds its popup gone.
        DestroyPopup(popup);
    }
}

// Keeps only the topmost match. From menu, game, menu, profile with menu kept, the profile slides
// out, the upper menu slides in, and the game and lower menu are destroyed. A stack of fewer than
// two is left alone, whether or not its popup matches.
void PopupController::CloseAllExceptWhere(const Match& isKept) {
    Prune();
    if (_popupStack.size() < 2) return;
    Engine::Ref<Popup> kept;
    bool keptWasTop = false;
    bool topHandled = false;
    const Engine::Ref<Popup> top = _popupStack.back();
    // Reversed so that the walk starts at the top and the first match is the topmost one.
    std::vector<Engine::Ref<Popup>> popped(_popupStack.rbegin(), _popupStack.rend());
    _popupStack.clear();
    for (const Engine::Ref<Popup>& popup : popped) {
        if (!kept && isKept(*popup)) {
            kept = popup;
            keptWasTop = popup == top;
            continue;
        }
        Report(*popup, false);
        if (!topHandled && popup == top) {
            topHandled = true;
            popup->OnStartedClosing();
            StartSlide(popup, -1, false, true);
            continue;
        }
        DestroyPopup(popup);
    }
    // With no match the stack ends empty.
    if (!kept) return;
    _popupStack.push_back(kept);
    // A kept top is already in place and needs no slide.
    if (keptWasTop) return;
    PlaySlideSound();
    kept->OnStartedOpening();
    StartSlide(kept, -1, true, false);
}

Engine::Ref<ProfilePopup> PopupController::OpenProfile(std::optional<std::string> otherUserID) {
    // No other user is passed on to the model as an empty id.
    return OpenPopup(_profileTemplate, ProfilePopupModel{std::move(otherUserID).value_or(std::string())});
}

Engine::Ref<LeaderboardMenuPopup> PopupController::OpenLeaderboardMenu() {
    return OpenPopup(_leaderboardMenuTemplate);
}

void PopupController::OpenLoading(const void* source) {
    // A source counts once however often it opens, so a single CloseLoading releases it. The
    // pointer serves purely as an identity and is not dereferenced.
    if (_loaderSources.insert(source).second && _loading) _loading->SetActive(true);
}

void PopupController::CloseLoading(const void* source) {
    // An unknown source changes nothing, and the indicator stays up while another source remains.
    if (_loaderSources.erase(source) == 0 || !_loaderSources.empty()) return;
    if (_loading) _loading->SetActive(false);
}

bool PopupController::IsInStack(const Popup& popup) const {
    return std::any_of(_popupStack.begin(), _popupStack.end(),
                       [&](const Engine::Ref<Popup>& open) { return open.Get() == &popup; });
}

Engine::Ref<GameResultPopup> PopupController::OpenGameResultPopup(
    std::shared_ptr<GameResultRequest> gameResultRequest, std::shared_ptr<GameResultData> gameResultData,
    std::string longestWordFound, std::int32_t objectiveScore, std::int32_t roundScore,
    std::int32_t maxPossibleScore, std::int32_t foundCorrectWordsCount, std::int32_t totalWordsCount) {
    GameResultPopupModel model{std::move(gameResultRequest),
                               std::move(gameResultData),
                               std::move(longestWordFound),
                               objectiveScore,
                               roundScore,
                               maxPossibleScore,
                               foundCorrectWordsCount,
                               totalWordsCount};
    return OpenPopup(_gameResultTemplate, std::move(model));
}

bool PopupController::IsLoadingShown() const { return _loading && _loading->IsActiveSelf(); }

std::vector<Engine::Ref<Popup>> PopupController::PopupStack() const {
    // Being const, this skips destroyed popups instead of pruning them.
    std::vector<Engine::Ref<Popup>> open;
    for (const Engine::Ref<Popup>& popup : _popupStack) {
        if (popup) open.push_back(popup);
    }
    return open;
}

Engine::Ref<Popup> PopupController::Top() const {
    for (auto at = _popupStack.rbegin(); at != _popupStack.rend(); ++at) {
        if (*at) return *at;
    }
    return nullptr;
}

void PopupController::StartSlide(const Engine::Ref<Popup>& popup, int direction, bool opening,
                                 bool destroyAtEnd) {
    // Two slides on one popup would fight, and the older one's end would hide or move the popup after
    // the newer one placed it.
    StopRoutine(popup->_slide);
    popup->_slide = {};
    popup->_slide = StartRoutine(Slide(popup, direction, opening, destroyAtEnd));
}

// Takes its reference by value, because the routine outlives the call that started it.
Engine::Routine PopupController::Slide(Engine::Ref<Popup> popup, int direction, bool opening,
                                       bool destroyAtEnd) {
    popup->SetAnimDirection(direction);
    float elapsed = 0.0f;
    for (;;) {
        // A popup destroyed under its slide (removed from below the top) ends it without hooks.
        if (!popup) co_return;
        // Tested after the null check, so the completed hook also gets a living popup. The last
        // step can overshoot: were ANIM_TIME 0.3 with frames of 0.2, the curve would be asked for
        // about 0.67 and then 1.33, and the completed hook would set the exact end position.
        if (elapsed >= ANIM_TIME) break;
        elapsed += Engine::Time::DeltaTime();
        const float progress = _animationCurve.Evaluate(elapsed / ANIM_TIME);
        if (opening) {
            popup->WhileOpening(progress);
        } else {
            popup->WhileClosing(progress);
        }
        co_await Engine::WaitFrame();
    }
    if (opening) {
        popup->OnCompletedOpening();
    } else {
        popup->OnCompletedClosing();
        // Comes after the hook, which still needs the object.
        if (destroyAtEnd) DestroyPopup(popup);
    }
}

void PopupController::PlaySlideSound() const {
    // A scene without sound slides silently.
    if (Engine::Ref<SoundManager> sound = SoundManager::Instance()) sound->PlayUISlide();
}

void PopupController::Prune() {
    std::erase_if(_popupStack, [](const Engine::Ref<Popup>& popup) { return !popup; });
}

Engine::Transform* PopupController::ContainerTransform() const {
    if (_popupContainer) return _popupContainer.Get();
    // Without a container, the controller's own transform takes its place.
    return &GetTransform();
}

void PopupController::Report(const Popup& popup, bool entered) {
    if (!_stackObserver) return;
    // typeid on the reference gives the popup's actual class, not Popup; a class without
    // registered type information is reported under the fallback name.
    const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(popup));
    static const std::string unregistered = "Popup";
    // An observer that throws must not leave the stack half changed.
    try {
        _stackObserver(type != nullptr ? type->FullName() : unregistered, entered);
    } catch (...) {
        Engine::Console::Exception(std::current_exception());
    }
}

void PopupController::DestroyPopup(const Engine::Ref<Popup>& popup) {
    // Removes the whole game object, not just the component. Null is accepted because a completed
    // hook may already have destroyed the popup.
    if (popup) Engine::Object::Destroy(&popup->GetGameObject());
}
