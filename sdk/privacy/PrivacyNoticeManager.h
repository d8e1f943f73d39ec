// The privacy notice of builds without ads: shown once per install (unless forced) in place of any
// consent dialog; the flow waits on its ask routine until the notice is closed.
#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace Zorv::Ostrel::Privacy::Internal {

class PrivacyNoticeManager {
public:
    static constexpr std::string_view INFO_POPUP_SEEN_KEY = "OST.Privacy.InfoPopupSeen";

    PrivacyNoticeManager() = delete;

    // Stored as 1 or 0; only a stored 1 counts as seen.
    static bool InfoPopupSeen();
    static void SetInfoPopupSeen(bool seen);

    // The open notice (empty when none).
    static Engine::Ref<Engine::GameObject> InfoPopup() { return _infoPopup; }

    // Places the developer's privacy popup (else ResourceData's); nothing while a live one is open.
    static void OpenPopup();
    // Marks the notice seen, forgets it at once and destroys it on a later frame.
    static void ClosePopup();
    // Unless forced, only while the notice is unseen; ends once no notice is open.
    static Engine::RoutineHandle AskConsentAsync(bool forced);

    // For tests: forgets the open notice.
    static void ResetForTests() { _infoPopup = {}; }

private:
    static Engine::Routine AskConsent(bool forced);

    static inline Engine::Ref<Engine::GameObject> _infoPopup;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
