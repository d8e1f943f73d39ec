/*
 * Runs the built-in consent popup. Start connects the buttons and chooses the opening page, the
 * toggles change two flags kept only in the popup, and ContinueToGame turns the flags into one
 * answer to GdprManager. In the scene with build index 0 it opens on page 0 as a first request;
 * elsewhere it opens on page 2 in privacy mode, where going back destroys the popup without an
 * answer.
 */
#include "sdk/privacy/DefaultGdprPopup.h"

#include <cstdint>

#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "runtime/Action.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/PrivacyTemplates.h"

namespace Zorv::Ostrel::Privacy::Internal {

RT_DEFINE_TYPE(DefaultGdprPopup, "Zorv.Ostrel.Privacy.Internal.DefaultGdprPopup", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

namespace {

using Handler = void (DefaultGdprPopup::*)();

// Accepts an empty reference, so a template may leave out a page or a tick.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void DefaultGdprPopup::OnRectSizeChanged() {
    // Null when the popup does not sit on a rectangle transform; the content then keeps its size.
    const auto* root = dynamic_cast<const Engine::RectTransform*>(&GetTransform());
    if (_content && root != nullptr) PrivacyTemplates::FitContent(*root, *_content);
}

void DefaultGdprPopup::Start() {
    // Fits the content once at the start instead of waiting for the first size change.
    OnRectSizeChanged();
    const int sceneIndex = Engine::SceneManager::GetActiveScene().BuildIndex();
    // Both begin unticked on every opening; an earlier answer is not read back.
    _consent1Value = false;
    _consent2Value = false;
    RefreshTicks();

    const Engine::Ref<DefaultGdprPopup> self(this);
    const struct {
        Engine::Ref<Engine::UiButton> button;
        Handler handler;
    } bindings[] = {
        {_consentButton0, &DefaultGdprPopup::ChangeBothConsents},
        {_consentButton1, &DefaultGdprPopup::ChangeConsent1},
        {_consentButton2, &DefaultGdprPopup::ChangeConsent2},
        {_supportButton, &DefaultGdprPopup::ConsentBothAndAskConfirmation},
        {_playButton, &DefaultGdprPopup::ContinueToGame},
        {_saveButton, &DefaultGdprPopup::ContinueToGame},
        {_learnMoreButton, &DefaultGdprPopup::GoToInformationPage},
        {_settingsButton, &DefaultGdprPopup::GoToSettingsPage},
        {_changeButton, &DefaultGdprPopup::GoToSettingsPage},
        {_page3BackButton, &DefaultGdprPopup::CheckPrivacyModeAndGoBack},
        {_iUnderstandButton, nullptr},
        {_privacyPolicyButton, &DefaultGdprPopup::OpenPrivacyPolicy},
    };
    // The click sound goes first on every button, so it plays before a handler closes the popup.
    for (const auto& binding : bindings) {
        if (binding.button)
            binding.button->OnClick().AddListener(RT_METHOD(self, DefaultGdprPopup, PlayClickSound));
    }
    // A second pass, so that each handler lands behind the click sound. The null handler marks the
    // one button whose target is a static function of GdprManager and not a method of the popup.
    for (const auto& binding : bindings) {
        if (!binding.button) continue;
        if (binding.handler == nullptr) {
            binding.button->OnClick().AddListener(RT_STATIC(GdprManager, RevokeConsent));
        } else {
            binding.button->OnClick().AddListener(System::Action<>(self, binding.handler));
        }
    }

    Show(sceneIndex != 0);
}

void DefaultGdprPopup::Show(bool privacyMode) {
    // The template may arrive with several pages active, so all are hidden before one is shown.
    for (const auto& page : _pages) SetActive(page, false);
    if (privacyMode) {
        _currentPageIndex = 2;
        SetActive(_pages[2], true);
        _privacyMode = true;
        // Leaves before the event below: "gdpr_status" is logged for a first request only.
        return;
    }
    _currentPageIndex = 0;
    SetActive(_pages[0], true);
    _privacyMode = false;
    GameData::Analytics::LogEvent("gdpr_status", {GameData::EventParam("status", std::int32_t{0})});
}

void DefaultGdprPopup::GoToPage(int page) {
    // A page out of range is ignored and the current one stays visible.
    if (page < 0 || page >= PAGE_COUNT) return;
    // Hiding comes before showing, so going to the page already open leaves it visible.
    SetActive(_pages[static_cast<std::size_t>(_currentPageIndex)], false);
    _currentPageIndex = page;
    SetActive(_pages[static_cast<std::size_t>(page)], true);
}

void DefaultGdprPopup::ChangeBothConsents() {
    // Turns both on only from a state where both are off; with just one ticked, a click clears
    // both.
    const bool turnOn = !_consent1Value && !_consent2Value;
    _consent1Value = turnOn;
    _consent2Value = turnOn;
    RefreshTicks();
}

void DefaultGdprPopup::ChangeConsent1() {
    _consent1Value = !_consent1Value;
    RefreshTicks();
}

void DefaultGdprPopup::ChangeConsent2() {
    _consent2Value = !_consent2Value;
    RefreshTicks();
}

void DefaultGdprPopup::ConsentBothAndAskConfirmation() {
    _consent1Value = true;
    _consent2Value = true;
    RefreshTicks();
    // Back to the first page with both ticked; nothing is sent until ContinueToGame runs.
    GoToPage(0);
}

void DefaultGdprPopup::ContinueToGame() {
    // One tick is enough: true and false still applies consent, and only two empty boxes revoke
    // it. Which box was ticked is not passed on.
    if (_consent1Value || _consent2Value) {
        GdprManager::ApplyConsent();
    } else {
        GdprManager::RevokeConsent();
    }
}

void DefaultGdprPopup::CheckPrivacyModeAndGoBack() {
    if (_privacyMode) {
        // At the end of the frame: the click that got here still runs on a live popup. The ask routine
        // sees the popup gone next frame and ends unanswered.
        Engine::Object::Destroy(&GetGameObject());
    } else {
        GoToPage(0);
    }
}

void DefaultGdprPopup::OpenPrivacyPolicy() { PrivacyManager::OpenPrivacyPolicyURL(); }

void DefaultGdprPopup::RefreshTicks() {
    // The common tick shows when either consent is on, matching ChangeBothConsents, where a click
    // then clears.
    SetActive(_consentTick0, _consent1Value || _consent2Value);
    SetActive(_consentTick1, _consent1Value);
    SetActive(_consentTick2, _consent2Value);
}

void DefaultGdprPopup::PlayClickSound() {
    if (_clickSound) _clickSound->Play();
}

}  // namespace Zorv::Ostrel::Privacy::Internal
