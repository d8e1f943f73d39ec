/*
 * Decides whether the consent popup should be asked, runs the ask as a routine and keeps the
 * answer in PlayerPrefs. The lookup started by Init fills the location, which the platform service
 * judges; where its rule applies, the stored status settles whether to ask. An ask opens the popup
 * through that service, then waits on two pieces of static state, the panel reference and the
 * clicked flag, which applying or revoking consent changes. Until the lookup has answered, the
 * rule is given an empty country code.
 */
#include "sdk/privacy/GdprManager.h"

#include <exception>
#include <string>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/routine/WaitFrame.h"
#include "runtime/Action.h"
#include "runtime/Exception.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/Tag.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/BaseGdprManager.h"
#include "sdk/privacy/GdprManagerPlaceholder.h"

namespace Zorv::Ostrel::Privacy {
namespace {

using Core::Internal::Tag;

// Kept here rather than in the header, where the base class is incomplete.
std::unique_ptr<Internal::BaseGdprManager>& InstanceSlot() {
    static std::unique_ptr<Internal::BaseGdprManager> instance;
    return instance;
}

constexpr int LOCATION_TIMEOUT_SECONDS = 4;

}  // namespace

Internal::BaseGdprManager& GdprManager::Instance() {
    std::unique_ptr<Internal::BaseGdprManager>& slot = InstanceSlot();
    if (slot == nullptr) {
        try {
            // A throw leaves the slot null, so it meets the same fallback as a null return, but
            // only the throw is reported here.
            slot = Core::Internal::ReflectionHelper::GetServiceInstance<Internal::BaseGdprManager>();
        } catch (...) {
            Engine::Console::Error("GdprManager service not located, using GdprManagerPlaceholder: " +
                                   System::ExceptionText(std::current_exception()));
        }
        if (slot == nullptr) slot = std::make_unique<Internal::GdprManagerPlaceholder>();
    }
    return *slot;
}

void GdprManager::SetInstanceForTests(std::unique_ptr<Internal::BaseGdprManager> instance) {
    // The previous service is destroyed here, so a reference taken earlier from Instance() must
    // not be used afterwards.
    InstanceSlot() = std::move(instance);
}

void GdprManager::Init() {
    Tools::GeoLocation::RequestCountryCodeAsync(
        System::Action<Tools::LocationData>(
            [](const Tools::LocationData& location) { _locationData = location; }, "OnLocationReceived"),
        LOCATION_TIMEOUT_SECONDS);
}

const Tools::LocationData& GdprManager::LocationData() { return _locationData; }

ConsentStatus GdprManager::GetStatus() {
    // Any stored number is kept as it is (an unknown one asks again where GDPR applies); a value stored
    // as another type reads as Unknown.
    return static_cast<ConsentStatus>(
        Engine::PlayerPrefs::GetInt(GDPR_STATUS_KEY, static_cast<std::int32_t>(ConsentStatus::Unknown)));
}

void GdprManager::SetStatus(ConsentStatus status) {
    Engine::PlayerPrefs::SetInt(GDPR_STATUS_KEY, static_cast<std::int32_t>(status));
}

void GdprManager::SetCCPAString(std::string_view value) {
    Engine::PlayerPrefs::SetString(CCPA_STRING_KEY, value);
}

void GdprManager::ApplyConsent() { StoreAnswer(ConsentStatus::Consented, "1YNN", "CCPA consent applied"); }

void GdprManager::RevokeConsent() { StoreAnswer(ConsentStatus::Denied, "1NYN", "CCPA consent revoked"); }

void GdprManager::StoreAnswer(ConsentStatus status, std::string_view ccpa, std::string_view line) {
    // Both values are stored before the flag is raised, so a caller waiting for the ask finds the
    // new answer once it ends.
    SetStatus(status);
    SetCCPAString(ccpa);
    Core::Log::Info(Tag::ADS, std::string(line));
    Instance().ClosePopup();
    _consentButtonClicked = true;
}

bool GdprManager::ConsentShouldBeRequested() {
    Core::Log::InfoSilent(Tag::ADS, "User region is " + _locationData.CountryCode);
    if (Instance().IsGDPRApplicable(_locationData)) {
        const ConsentStatus status = GetStatus();
        // Denied is missing here on purpose of the rule: a refusal is asked again, as is Unknown
        // or an unlisted number such as 7.
        return status != ConsentStatus::Consented && status != ConsentStatus::TCFHandled;
    }
    Core::Log::InfoSilent(Tag::ADS, "GDPR is not applicable");
    return false;
}

bool GdprManager::HasBeenShownBefore() {
    const ConsentStatus status = GetStatus();
    return status == ConsentStatus::Consented || status == ConsentStatus::Denied;
}

void GdprManager::OpenPopup() { Instance().OpenPopup(); }

Engine::RoutineHandle GdprManager::AskConsentAsync(bool forced) {
    return Core::Internal::CoroutineManager::Invoke(AskConsent(forced));
}

Engine::Routine GdprManager::AskConsent(bool forced) {
    if (!forced && !ConsentShouldBeRequested()) co_return;
    // Must be cleared before the popup opens, or the answer to an earlier ask would end this wait
    // at once.
    _consentButtonClicked = false;
    OpenPopup();
    // Also ends once no live popup is left unanswered (its back button destroyed it, or it could not be
    // placed), so a flow never waits for a popup nobody can see.
    while (!_consentButtonClicked && _privacyPanel) co_await Engine::WaitFrame();
}

bool GdprManager::LoaderHoldRequired() {
    if (!Tools::GeoLocation::IsRequesting()) return false;
    // A stale location that calls for an ask holds the loader even when it is confident. With no
    // stored answer, a confident but stale DE is held here, while a confident but stale US falls
    // through and is released.
    if (ConsentShouldBeRequested() && !Tools::GeoLocation::IsFresh()) return true;
    return !Tools::GeoLocation::IsConfident();
}

Engine::Ref<Engine::GameObject> GdprManager::PrivacyPanel() { return _privacyPanel; }

void GdprManager::SetPrivacyPanel(Engine::Ref<Engine::GameObject> panel) { _privacyPanel = std::move(panel); }

bool GdprManager::ConsentButtonClicked() { return _consentButtonClicked; }

void GdprManager::ResetForTests() {
    // The stored status and CCPA string are left in PlayerPrefs, so a test that needs a fresh
    // install must delete them itself.
    InstanceSlot().reset();
    _locationData = {};
    _privacyPanel = {};
    _consentButtonClicked = false;
}

}  // namespace Zorv::Ostrel::Privacy
