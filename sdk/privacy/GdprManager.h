// The user's stored GDPR/CCPA consent, whether the own popup applies where the device is, and the
// popup itself through the platform service the locator picks (the placeholder never applies).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/routine/Routine.h"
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

    // Made once by the service locator on first use; the placeholder (with one console error) when the
    // locator cannot make one.
    static Internal::BaseGdprManager& Instance();
    // Replaces the instance (null: made again on next use). For tests.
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
    // For the platform service, which places and closes the popup.
    static void SetPrivacyPanel(Engine::Ref<Engine::GameObject> panel);
    static bool ConsentButtonClicked();

    // For tests: forgets the instance, the location, the popup reference and the answered flag.
    static void ResetForTests();

private:
    static Engine::Routine AskConsent(bool forced);
    // Stores an answer (status and CCPA string), logs it, closes the popup and ends the ask.
    static void StoreAnswer(ConsentStatus status, std::string_view ccpa, std::string_view line);

    static inline Tools::LocationData _locationData;
    static inline Engine::Ref<Engine::GameObject> _privacyPanel;
    static inline bool _consentButtonClicked = false;
};

}  // namespace Zorv::Ostrel::Privacy
