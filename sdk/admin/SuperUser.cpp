/*
 * Decides whether the device is in admin mode and switches the admin tools on and off. The access
 * code comes from remote configuration and is held together with its digest; the device counts as
 * unlocked while the digest in its preferences equals that one. EarlyInit reads the code and Init
 * then registers one of two fetch listeners, depending on whether the device is active at that
 * moment. Activate stores the digest and brings the tools up, Deactivate removes it and leaves a
 * mark that blocks unlocking, and a fetched code that differs from the current one can trigger the
 * latter. Testers' switches live in preferences, so they last across runs.
 */
#include "sdk/admin/SuperUser.h"

#include <exception>
#include <utility>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ref.h"
#include "engine/Screen.h"
#include "engine/TemplateRef.h"
#include "runtime/Sha256.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/DebugConsole.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UIElements.h"

namespace Zorv::Ostrel::Admin {
namespace {

using Core::Internal::Tag;
using Core::Internal::UIElements;
using Engine::GameObject;
using Engine::PlayerPrefs;
using Engine::Ref;

// What "OST.Admin" reads as when absent: never 64 hexadecimal digits, so never a code's digest.
constexpr std::string_view kNoAdminDigest = "none";

// Every call admin state makes to remote configuration goes through this link.
std::optional<std::string> ReadAdminKeyFromRemoteConfig() {
    return GameData::RemoteConfigManager::GetStringValue(GameData::RC::OST_admin_key);
}
void AddFetchSucceededListenerToRemoteConfig(const System::Action<>& listener) {
    GameData::RemoteConfigManager::AddFetchListener(listener);
}
constexpr SuperUser::RemoteConfigLink kRealLink = {&ReadAdminKeyFromRemoteConfig,
                                                   &AddFetchSucceededListenerToRemoteConfig};
SuperUser::RemoteConfigLink link = kRealLink;

bool NamesTemplate(const Engine::TemplateRef<GameObject>& reference) {
    const Engine::Template<GameObject>* found = reference.Resolve();
    return found != nullptr && !found->IsEmpty();
}

// Shows or hides one of the SDK's overlays. An overlay whose template the resources do not name yet is
// skipped, and one that fails to come up is logged, so neither stops the rest of the admin tools.
void SetOverlayActive(const Engine::TemplateRef<GameObject> Core::ResourceData::*field,
                      Ref<GameObject> (*element)(), bool active) {
    try {
        const Core::ResourceData& resources = Core::ResourceData::Instance();
        // Both templates are checked before element() is called, and this holds for hiding as well
        // as for showing.
        if (!NamesTemplate(resources.Canvas) || !NamesTemplate(resources.*field)) return;
        if (Ref<GameObject> overlay = element()) overlay->SetActive(active);
    } catch (...) {
        if (Core::Log::CompareLevel(Core::LogLevel::Error)) {
            Core::Log::Error(Tag::DATA,
                             "Admin overlay failed: " + System::ExceptionText(std::current_exception()));
        }
    }
}

}  // namespace

void SuperUser::EarlyInit() {
    // Has to come before IsActive, which compares the stored digest with the one set here.
    SetTargetCode(link.readAdminKey());
    _codeReadAtSplash = true;
    if (IsActive()) {
        // Keeps ConfigureAdminComponents from loading again in Init: a second load would put the
        // stored values back over entries changed in the meantime.
        _overridesParsed = true;
        RemoteConfigPanel::ParseCustomRemoteConfigParams();
    }
}

void SuperUser::Init() {
    if (!_codeReadAtSplash) SetTargetCode(link.readAdminKey());
    _ScreenSize = Engine::Vector2{static_cast<float>(Engine::Screen::Width()),
                                  static_cast<float>(Engine::Screen::Height())};
    // The choice of listener is made once, from the state at this point.
    if (IsActive()) {
        link.addFetchSucceededListener(RT_STATIC(SuperUser, OnAdminCodeFetched));
        ConfigureAdminComponents();
    } else {
        ListenForTaps();
        link.addFetchSucceededListener(RT_STATIC(SuperUser, OnFirstFetchForInactiveDevice));
    }
}

bool SuperUser::IsActive() {
    if (Engine::Application::IsEditor() || Core::Internal::Initializer::IsDebug) return true;
    return IsActiveByCode(_TargetCodeDigest);
}

bool SuperUser::IsActiveByCode(const std::optional<std::string>& digest) {
    if (!digest.has_value()) return false;
    // A preference store that throws counts as not unlocked, which lets IsActive keep its promise
    // not to throw.
    try {
        return PlayerPrefs::GetString(ADMIN_PREF, kNoAdminDigest) == *digest;
    } catch (...) {
        return false;
    }
}

void SuperUser::Activate() {
    // The editor and debug builds also return here, so they never get a stored digest from this
    // method.
    if (IsActive()) return;
    if (PlayerPrefs::GetString(FULLY_ERASED_PREF, "") == "true") return;
    // Without a code there is nothing to unlock with: the digest of "" would never make the device active.
    if (!_TargetCodeDigest.has_value()) return;
    // Stores the digest rather than the code. Once the code changes, the stored value no longer
    // matches and the device stops counting as unlocked by code.
    PlayerPrefs::SetString(ADMIN_PREF, *_TargetCodeDigest);
    ConfigureAdminComponents();
}

void SuperUser::Deactivate() {
    SetOverlayActive(&Core::ResourceData::AdminPanel, &UIElements::AdminPanel, false);
    SetOverlayActive(&Core::ResourceData::AdminPanelButton, &UIElements::AdminPanelButton, false);
    SetOverlayActive(&Core::ResourceData::HeaderArea, &UIElements::HeaderArea, false);
    PlayerPrefs::DeleteKey(ADMIN_PREF);
    // Makes Activate refuse in later runs too. OnAdminCodeFetched lifts the mark again when the
    // code was merely replaced.
    PlayerPrefs::SetString(FULLY_ERASED_PREF, "true");
    SetForcedMediation("");
    // Empties only the stored text; the table in memory keeps its entries until the run ends, and
    // the next start finds nothing to load.
    SetModifiedRemoteConfigString("");
    Core::Log::SetLogRate(Core::LogLevel::Suppress);
}

void SuperUser::CloseAdminPanel() {
    SetOverlayActive(&Core::ResourceData::AdminPanel, &UIElements::AdminPanel, false);
}

void SuperUser::ListenForTaps() {
    if (!_AdminPatternCoroutine.IsDone()) Core::Internal::CoroutineManager::Stop(_AdminPatternCoroutine);
    _AdminPatternCoroutine = {};
    // The entry gesture starts here for HasGestureCode() once it exists.
}

bool SuperUser::HasGestureCode() {
    return _TargetCode.has_value() && !_TargetCode->empty() && *_TargetCode != SWITCH_OFF_CODE;
}

// Tells "forced off" from "no choice made": ForceAds(false) stores 0 and this stays true, whereas
// RevokeForcedAdsStatus deletes the key. GetForcedAds returns false in both cases, so it means
// something only when this is true.
bool SuperUser::HasForcedAdsStatus() { return PlayerPrefs::HasKey(FORCED_ADS_PREF); }

bool SuperUser::GetForcedAds() { return PlayerPrefs::GetInt(FORCED_ADS_PREF, 0) == FORCED_ON_VALUE; }

void SuperUser::ForceAds(bool force) {
    PlayerPrefs::SetInt(FORCED_ADS_PREF, force ? FORCED_ON_VALUE : 0);
    // Called after the preference is written, so that a reload sees the new choice.
    Monetization::Ads::ReloadAdComponents();
}

void SuperUser::RevokeForcedAdsStatus() {
    PlayerPrefs::DeleteKey(FORCED_ADS_PREF);
    Monetization::Ads::ReloadAdComponents();
}

bool SuperUser::HasForcedMediation() { return !PlayerPrefs::GetString(FORCE_MEDIATION_PREF, "").empty(); }

std::string SuperUser::GetForcedMediation() {
    std::string text = PlayerPrefs::GetString(FORCE_MEDIATION_PREF, "");
    Engine::Console::Info(text);
    return text;
}

void SuperUser::SetForcedMediation(std::string_view text) {
    Engine::Console::Info(text);
    if (text.empty()) {
        PlayerPrefs::DeleteKey(FORCE_MEDIATION_PREF);
    } else {
        PlayerPrefs::SetString(FORCE_MEDIATION_PREF, text);
    }
}

std::string SuperUser::GetModifiedRemoteConfigString() {
    return PlayerPrefs::GetString(REMOTE_CONFIG_PREF, "");
}

void SuperUser::SetModifiedRemoteConfigString(std::string_view text) {
    PlayerPrefs::SetString(REMOTE_CONFIG_PREF, text);
}

// The one place outside the test reset that changes the code, which keeps code and digest in step.
// An empty code is kept as it is but gets no digest, so it cannot unlock anything.
void SuperUser::SetTargetCode(std::optional<std::string> code) {
    _TargetCode = std::move(code);
    if (_TargetCode.has_value() && !_TargetCode->empty()) {
        _TargetCodeDigest = System::Sha256::HexDigest(*_TargetCode);
    } else {
        _TargetCodeDigest.reset();
    }
}

void SuperUser::ConfigureAdminComponents() {
    // Still unset when EarlyInit found the device inactive or did not run; the overrides are then
    // loaded here, on the way from Activate or Init.
    if (!_overridesParsed) {
        _overridesParsed = true;
        RemoteConfigPanel::ParseCustomRemoteConfigParams();
    }
    // Also lifts the Suppress level that an earlier Deactivate in the same run may have set.
    Core::Log::SetLogRate(Core::LogLevel::Info);
    SetOverlayActive(&Core::ResourceData::AdminPanelButton, &UIElements::AdminPanelButton, true);
    SetOverlayActive(&Core::ResourceData::HeaderArea, &UIElements::HeaderArea, true);
    SetOverlayActive(&Core::ResourceData::ScreenShotButton, &UIElements::ScreenShotButton,
                     PlayerPrefs::GetInt(SCREENSHOT_ACTIVE_PREF, 0) == 1);
    Core::Internal::DebugConsole::Start();
    GameData::Analytics::LogEvent("admin_activated");
}

void SuperUser::OnAdminCodeFetched() {
    std::optional<std::string> newCode = link.readAdminKey();
    // An unchanged code must end here, or a successful fetch would log the device out although
    // nothing was rotated.
    if (newCode == _TargetCode) return;
    // Asks about the old code, so it has to run before SetTargetCode replaces the digest.
    // IsActiveByCode is used instead of IsActive so that a debug build or the editor without a
    // matching stored digest is not logged out.
    if (IsActiveByCode(_TargetCodeDigest)) {
        Deactivate();
        // Must follow Deactivate, which has just written the mark. With code A replaced by B, the
        // mark goes and a gesture for B can unlock the device; with the switch-off code it stays
        // and Activate keeps refusing.
        if (newCode != SWITCH_OFF_CODE) PlayerPrefs::DeleteKey(FULLY_ERASED_PREF);
    }
    SetTargetCode(std::move(newCode));
    ListenForTaps();
}

void SuperUser::OnFirstFetchForInactiveDevice() {
    SetTargetCode(link.readAdminKey());
    ListenForTaps();
}

void SuperUser::SetRemoteConfigLinkForTests(RemoteConfigLink replacement) { link = replacement; }

// Resets the static state only. Stored preferences such as the digest and the erased mark survive,
// so a test that needs them gone has to clear the store itself.
void SuperUser::ResetForTests() {
    link = kRealLink;
    _TargetCode.reset();
    _TargetCodeDigest.reset();
    _ScreenSize = {};
    _AdminPatternCoroutine = {};
    _codeReadAtSplash = false;
    _overridesParsed = false;
    InterStats = {};
    BannerStats = {};
    RewardedStats = {};
}

}  // namespace Zorv::Ostrel::Admin
