// The SDK's own privacy notice for builds without ads: Continue closes it (the notice is then seen),
// Privacy policy opens the policy page.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy::Internal {

class DefaultPrivacyPopup : public Engine::Behaviour {
    RT_CLASS(DefaultPrivacyPopup);

public:
    DefaultPrivacyPopup() = default;

    // Set by the template.
    Engine::Ref<Engine::UiButton> _continueButton;
    Engine::Ref<Engine::UiButton> _privacyPolicyButton;
    Engine::Ref<Engine::AudioSource> _clickSound;
    // The default template's content, kept inside the screen (unset on a developer's template).
    Engine::Ref<Engine::RectTransform> _content;

    // PrivacyNoticeManager::ClosePopup.
    void ClosePanel();

protected:
    void Start() override;
    void OnRectSizeChanged() override;

private:
    void PlayClickSound();
    void OpenPrivacyPolicy();
};

}  // namespace Zorv::Ostrel::Privacy::Internal
