// The SDK's own GDPR/CCPA popup: three pages (main, more information, settings), two consent toggles and
// a combined one, and buttons that end in GdprManager::ApplyConsent or RevokeConsent. Opened outside the
// first scene it starts on the settings page ("privacy mode"), where Back closes it unanswered.
#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy::Internal {

class DefaultGdprPopup : public Engine::Behaviour {
    RT_CLASS(DefaultGdprPopup);

public:
    static constexpr int PAGE_COUNT = 3;

    DefaultGdprPopup() = default;

    // Set by the template.
    std::array<Engine::Ref<Engine::GameObject>, PAGE_COUNT> _pages;
    Engine::Ref<Engine::AudioSource> _clickSound;
    Engine::Ref<Engine::UiButton> _consentButton0;
    Engine::Ref<Engine::GameObject> _consentTick0;
    Engine::Ref<Engine::UiButton> _consentButton1;
    Engine::Ref<Engine::GameObject> _consentTick1;
    Engine::Ref<Engine::UiButton> _consentButton2;
    Engine::Ref<Engine::GameObject> _consentTick2;
    Engine::Ref<Engine::UiButton> _supportButton;
    Engine::Ref<Engine::UiButton> _playButton;
    Engine::Ref<Engine::UiButton> _saveButton;
    Engine::Ref<Engine::UiButton> _learnMoreButton;
    Engine::Ref<Engine::UiButton> _settingsButton;
    Engine::Ref<Engine::UiButton> _changeButton;
    Engine::Ref<Engine::UiButton> _page3BackButton;
    Engine::Ref<Engine::UiButton> _iUnderstandButton;
    Engine::Ref<Engine::UiButton> _privacyPolicyButton;
    // The default template's content, kept inside the screen (unset on a developer's template).
    Engine::Ref<Engine::RectTransform> _content;

    // Page 2 with no event in privacy mode; otherwise page 0 and "gdpr_status" {"status": 0}.
    void Show(bool privacyMode);
    void GoToPage(int page);

    // Button handlers.
    void ChangeBothConsents();
    void ChangeConsent1();
    void ChangeConsent2();
    void ConsentBothAndAskConfirmation();
    void ContinueToGame();
    void CheckPrivacyModeAndGoBack();
    void OpenPrivacyPolicy();

    bool Consent1Value() const { return _consent1Value; }
    bool Consent2Value() const { return _consent2Value; }
    int CurrentPageIndex() const { return _currentPageIndex; }
    bool PrivacyMode() const { return _privacyMode; }

protected:
    void Start() override;
    void OnRectSizeChanged() override;

private:
    void RefreshTicks();
    void PlayClickSound();
    void GoToMainPage() { GoToPage(0); }
    void GoToInformationPage() { GoToPage(1); }
    void GoToSettingsPage() { GoToPage(2); }

    // Off until the user turns them on, on every platform: consent is never presumed.
    bool _consent1Value = false;
    bool _consent2Value = false;
    int _currentPageIndex = 0;
    bool _privacyMode = false;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
