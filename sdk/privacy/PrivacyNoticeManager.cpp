/*
 * Tracks the open popup in one shared reference: opening fills it, closing empties it, and the ask
 * routine polls it once a frame, so emptying the reference is what lets a waiting caller go on.
 */
#include "sdk/privacy/PrivacyNoticeManager.h"

#include "engine/PlayerPrefs.h"
#include "engine/routine/WaitFrame.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/privacy/PrivacyTemplates.h"

namespace Zorv::Ostrel::Privacy::Internal {

bool PrivacyNoticeManager::InfoPopupSeen() {
    return Engine::PlayerPrefs::GetInt(INFO_POPUP_SEEN_KEY, 0) == 1;
}

void PrivacyNoticeManager::SetInfoPopupSeen(bool seen) {
    Engine::PlayerPrefs::SetInt(INFO_POPUP_SEEN_KEY, seen ? 1 : 0);
}

void PrivacyNoticeManager::OpenPopup() {
    if (_infoPopup) return;
    _infoPopup = PrivacyTemplates::Place(
        Core::DeveloperData::Instance().CustomPrivacyPopup, "DeveloperData.CustomPrivacyPopup",
        Core::ResourceData::Instance().PrivacyPopup, "ResourceData.PrivacyPopup");
}

void PrivacyNoticeManager::ClosePopup() {
    if (!_infoPopup) return;
    SetInfoPopupSeen(true);
    // This copy still reaches the object once the shared reference is emptied; DestroyLater does
    // nothing with an empty reference, so the popup would stay on screen.
    const Engine::Ref<Engine::GameObject> popup = _infoPopup;
    _infoPopup = {};
    PrivacyTemplates::DestroyLater(popup);
}

Engine::RoutineHandle PrivacyNoticeManager::AskConsentAsync(bool forced) {
    return Core::Internal::CoroutineManager::Invoke(AskConsent(forced));
}

Engine::Routine PrivacyNoticeManager::AskConsent(bool forced) {
    if (InfoPopupSeen() && !forced) co_return;
    // If placing failed, the reference is still empty and the routine ends without waiting.
    OpenPopup();
    while (_infoPopup) co_await Engine::WaitFrame();
}

}  // namespace Zorv::Ostrel::Privacy::Internal
