/*
 * Forwards the public calls of the consent platform to the shared PlatformCore, which holds the
 * settings, the listeners and the state. The object itself has no data, so control passes straight
 * through.
 */
#include "sdks/consent/ConsentPlatform.h"

#include <utility>

#include "sdks/consent/PlatformCore.h"

namespace Sdks::Consent {

using Internal::PlatformCore;

// Created on the first call and kept until the program ends; the private constructor rules out a
// second one.
ConsentPlatform& ConsentPlatform::Shared() {
    static ConsentPlatform platform;
    return platform;
}

void ConsentPlatform::Configure(Settings settings) { PlatformCore::Shared().Configure(std::move(settings)); }

// Hands out the core's own settings by reference, not a copy, so a later Configure may change what
// a caller sees through it.
const Settings& ConsentPlatform::CurrentSettings() const { return PlatformCore::Shared().CurrentSettings(); }

void ConsentPlatform::AddEventListener(std::shared_ptr<EventListener> listener) {
    PlatformCore::Shared().Events().AddListener(std::move(listener));
}

void ConsentPlatform::RemoveEventListener(const std::shared_ptr<EventListener>& listener) {
    PlatformCore::Shared().Events().RemoveListener(listener);
}

void ConsentPlatform::SetupUI() { PlatformCore::Shared().SetupUI(); }

void ConsentPlatform::Initialize(const std::string& apiKey, const std::string& noticeId) {
    PlatformCore::Shared().Initialize(apiKey, noticeId);
}

bool ConsentPlatform::IsReady() const { return PlatformCore::Shared().IsReady(); }

bool ConsentPlatform::IsConsentRequired() const { return PlatformCore::Shared().IsConsentRequired(); }

bool ConsentPlatform::ShouldConsentBeCollected() const {
    return PlatformCore::Shared().ShouldConsentBeCollected();
}

void ConsentPlatform::ShowPreferences() { PlatformCore::Shared().ShowPreferences(); }

std::optional<std::set<std::string>> ConsentPlatform::EnabledVendorIds() const {
    return PlatformCore::Shared().EnabledVendorIds();
}

}  // namespace Sdks::Consent
