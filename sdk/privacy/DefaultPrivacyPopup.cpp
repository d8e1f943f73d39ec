/*
 * Fits the notice's content to the screen at start and on each size change, and wires its two
 * buttons so that a click plays the sound and then closes the notice or opens the policy page.
 */
#include "sdk/privacy/DefaultPrivacyPopup.h"

#include "runtime/Action.h"
#include "runtime/TypeBuilder.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/privacy/PrivacyTemplates.h"

namespace Zorv::Ostrel::Privacy::Internal {

RT_DEFINE_TYPE(DefaultPrivacyPopup, "Zorv.Ostrel.Privacy.Internal.DefaultPrivacyPopup", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

void DefaultPrivacyPopup::OnRectSizeChanged() {
    // The cast gives null when the object has no RectTransform; then, or with no content set,
    // nothing is fitted.
    const auto* root = dynamic_cast<const Engine::RectTransform*>(&GetTransform());
    if (_content && root != nullptr) PrivacyTemplates::FitContent(*root, *_content);
}

void DefaultPrivacyPopup::Start() {
    // Fits once at start instead of waiting for a first size change.
    OnRectSizeChanged();
    const Engine::Ref<DefaultPrivacyPopup> self(this);
    // Either button may be unset, and is then skipped.
    if (_continueButton) {
        _continueButton->OnClick().AddListener(RT_METHOD(self, DefaultPrivacyPopup, PlayClickSound));
        _continueButton->OnClick().AddListener(RT_METHOD(self, DefaultPrivacyPopup, ClosePanel));
    }
    if (_privacyPolicyButton) {
        _privacyPolicyButton->OnClick().AddListener(RT_METHOD(self, DefaultPrivacyPopup, PlayClickSound));
        _privacyPolicyButton->OnClick().AddListener(RT_METHOD(self, DefaultPrivacyPopup, OpenPrivacyPolicy));
    }
}

void DefaultPrivacyPopup::ClosePanel() { PrivacyNoticeManager::ClosePopup(); }

void DefaultPrivacyPopup::PlayClickSound() {
    if (_clickSound) _clickSound->Play();
}

void DefaultPrivacyPopup::OpenPrivacyPolicy() { PrivacyManager::OpenPrivacyPolicyURL(); }

}  // namespace Zorv::Ostrel::Privacy::Internal
