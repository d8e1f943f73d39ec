// The user's stored GDPR/CCPA consent, whether the own popup applies where the device is, and the
// popup itself through the platform service the locator picks (the placeholder never applies).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/routine/RoutineHandle.h"
#include "sdk/device/LocationData.h"
#include "sdk/privacy/ConsentStatus.h"

namespace Zorv::Ostrel::Privacy {

namespace Internal {
class BaseGdprManager;
}

class GdprManager {
public:
    static constexpr std::string_view GDPR_STATUS_KEY = "OSP.GDPRStatus";
    static constexpr std::string_view CCPA_STRING_KEY = "IABUSPrivacy_String";

    GdprManager() = delete;

    static Internal::BaseGdprManager& Instance();
    static void SetInstanceForTests(std::unique_ptr<Internal::BaseGdprManager> instance);

    // Starts the location lookup (4 s time-out); its answer lands in LocationData().
    static void Init();
    static const Tools::LocationData& LocationData();

    static ConsentStatus GetStatus();
    static void SetStatus(ConsentStatus status);
    static void SetCCPAString(std::string_view value);
    static void ApplyConsent();
    static void RevokeConsent();
    static bool ConsentShouldBeRequested();
    static bool HasBeenShownBefore();
    static void OpenPopup();
    // The ask routine: unless forced, only when consent should be requested; ends once answered (or
    // once the popup is gone unanswered).
    static Engine::RoutineHandle AskConsentAsync(bool forced);
    static bool LoaderHoldRequired();

    // The open popup instance (empty when none).
    static Engine::Ref<Engine::GameObject> PrivacyPanel();
    static bool ConsentButtonClicked();

    static void ResetForTests();
};

}  // namespace Zorv::Ostrel::Privacy
