/*
 * Chooses a mediation name per ad format, keeps the manager serving each format and hands out that
 * manager's components. EarlyInit comes first: it fills ActiveMediations and puts one placeholder
 * manager under every format. Init later replaces it, once per run, with managers found by type
 * name. After that, progress listeners or PrepareForLowLevelInterstitial call ReloadAdComponents,
 * so that the managers pick again as the user's level nears a minimum. Callers should ask for a
 * component each time, since a reload can change the answer.
 */
#include "sdk/ads/Ads.h"

#include <exception>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/PlayerPrefs.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"
#include "runtime/Text.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdManagerPlaceholder.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UserData.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Core::Internal::Tag;
using GameData::RemoteConfigManager;
using Tools::JsonObject;
using Tools::OstrelJson;

constexpr std::size_t kMaxMediationNameLength = 32;

// The three formats a mediation is chosen for, with their keys in the remote choice.
struct FormatKey {
    AdType format;
    std::string_view remoteKey;
};
// The order matters: the dictionaries are filled in it, and ShowTestSuite takes the first match.
constexpr FormatKey kFormats[] = {
    {AdType::Banner, "banner"},
    {AdType::Inter, "interstitial"},
    {AdType::Rewarded, "rewarded"},
};

// A mediation name becomes part of a type name: only 1-32 ASCII letters or digits may.
bool IsMediationName(std::string_view name) {
    // Refusing the empty name also lets FindManagerType read the first character without a check
    // of its own.
    if (name.empty() || name.size() > kMaxMediationNameLength) return false;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // A dot or comma would change the meaning of the type name built in FindManagerType, where
        // they separate its parts.
        if (!letter && !digit) return false;
    }
    return true;
}

// Replaces a name that breaks the rule instead of repairing it: "my-net" becomes "placeholder"
// because of the hyphen.
std::string CheckedMediationName(std::string name) {
    return IsMediationName(name) ? std::move(name) : std::string(Ads::DefaultMediation);
}

// The parsed object, or nothing when the text is not a JSON object.
std::optional<JsonObject::MapHandle> ReadObject(std::string_view text) {
    // A parse error and a root of another kind, such as an array, end the same way, so callers
    // have one failure to handle.
    try {
        const JsonObject root = OstrelJson::Deserialize(text);
        if (root.Kind() == JsonObject::ValueKind::Object) return root.DictValue();
    } catch (...) {
    }
    return std::nullopt;
}

// The admin mode's choice, written by serializing ActiveMediations. Text that is not an object counts as
// no choice; a missing or non-text member gives "placeholder". Names are taken as they are.
bool ReadForcedMediations() {
    if (!Admin::SuperUser::HasForcedMediation()) return false;
    const std::optional<JsonObject::MapHandle> members = ReadObject(Admin::SuperUser::GetForcedMediation());
    if (!members.has_value() || *members == nullptr) {
        Core::Log::Warning(Tag::ADS, "The forced mediation is not a JSON object; the remote choice applies.");
        return false;
    }
    // Reached only once the text proved to be an object. After a false return, EarlyInit lets
    // ReadRemoteMediations fill the table.
    Ads::ActiveMediations.Clear();
    for (const FormatKey& key : kFormats) {
        // The keys here are the enum member names, such as "Inter", not the remote keys, such as
        // "interstitial".
        const JsonObject* member = (*members)->Find(AdTypeName(key.format));
        std::string name(Ads::DefaultMediation);
        if (member != nullptr && member->Kind() == JsonObject::ValueKind::Text) {
            // The case is kept, unlike in the remote choice: "MAX" stays "MAX", and
            // FindManagerType then builds "MAXAdManager" from it.
            name = CheckedMediationName(member->ToString());
        }
        Ads::ActiveMediations.Set(key.format, std::move(name));
    }
    return true;
}

JsonObject::MapHandle DefaultRemoteMediations(std::string_view mediation) {
    auto members = std::make_shared<JsonObject::Map>();
    for (const FormatKey& key : kFormats) members->Set(std::string(key.remoteKey), JsonObject(mediation));
    return members;
}

// The remote choice: "OST_active_mediations" (the default when absent or not an object), every format
// "orvel" under "OST_force_levelplay". Names are lower-cased; a missing key gives "placeholder", a member
// that is not text its text form, and either then meets the name rule.
void ReadRemoteMediations() {
    Ads::ActiveMediations.Clear();
    // Stays null while no usable remote object was found, which is what the default below tests
    // for.
    JsonObject::MapHandle members;
    if (const std::optional<std::string> text =
            RemoteConfigManager::GetStringValue(GameData::RC::OST_active_mediations)) {
        if (std::optional<JsonObject::MapHandle> read = ReadObject(*text)) members = *read;
    }
    // An absent setting means "max" everywhere, but an object lacking a key does not:
    // {"banner":"orvel"} leaves the other two formats on "placeholder".
    if (members == nullptr) members = DefaultRemoteMediations("max");
    // Checked last, so it overrides whatever the setting named.
    if (RemoteConfigManager::GetBoolValue(Ads::FORCE_LEVELPLAY_KEY, false))
        members = DefaultRemoteMediations("orvel");
    for (const FormatKey& key : kFormats) {
        const JsonObject* member = members->Find(std::string(key.remoteKey));
        std::string name(Ads::DefaultMediation);
        if (member != nullptr)
            name = CheckedMediationName(System::Text::ToLowerInvariant(member->ToString()));
        Ads::ActiveMediations.Set(key.format, std::move(name));
    }
}

std::string MediationOf(AdType format) {
    const std::string* name = Ads::ActiveMediations.Find(format);
    return name != nullptr ? *name : std::string(Ads::DefaultMediation);
}

// Fills the slot on first use and returns the same object afterwards, so callers share one
// placeholder per format until ResetForTests empties the slot.
template <class Component>
std::shared_ptr<Component> PlaceholderOnce(std::shared_ptr<Component>& slot, auto make) {
    if (!slot) slot = make();
    return slot;
}

// Zero or less means the level is reached: minimum 10 at progress 7 gives 3. Both sides are
// widened first, so extreme remote values cannot overflow the subtraction.
std::int64_t LevelsShort(std::int32_t minimumLevel) {
    return static_cast<std::int64_t>(minimumLevel) - static_cast<std::int64_t>(Core::UserData::GetProgress());
}

// Init adds and ResetForTests removes the listener through this one function, so both name the
// same target.
System::Action<> BannerConfigRefresh() { return RT_STATIC(BannerConfig, Refresh); }

}  // namespace

std::shared_ptr<Internal::IAdManager> Ads::ManagerFor(AdType format) {
    const std::shared_ptr<Internal::IAdManager>* manager = _activeAdManagers.Find(format);
    return manager != nullptr ? *manager : nullptr;
}

std::shared_ptr<Internal::IBannerController> Ads::Banner() {
    if (const auto manager = ManagerFor(AdType::Banner)) {
        // A manager without a component falls through to the placeholder too, so the caller never
        // gets null.
        if (auto component = manager->Banner()) return component;
    }
    return PlaceholderOnce(_banner, [] { return std::make_shared<Internal::BannerPlaceholder>(); });
}

std::shared_ptr<Internal::IInterstitialController> Ads::Interstitial() {
    if (const auto manager = ManagerFor(AdType::Inter)) {
        if (auto component = manager->Interstitial()) return component;
    }
    return PlaceholderOnce(_interstitial,
                           [] { return std::make_shared<Internal::InterstitialPlaceholder>(); });
}

std::shared_ptr<Internal::IRewardedController> Ads::RewardedVideo() {
    // Comes before the managers, so a test's component wins even after Init.
    if (_rewardedVideoForTests) return _rewardedVideoForTests;
    if (const auto manager = ManagerFor(AdType::Rewarded)) {
        if (auto component = manager->RewardedVideo()) return component;
    }
    return PlaceholderOnce(_rewardedVideo, [] { return std::make_shared<Internal::RewardedPlaceholder>(); });
}

std::int32_t Ads::BannerMinimumLevel() { return BannerConfig::BannerMinLevel(); }

std::int32_t Ads::InterstitialMinimumLevel() {
    // Without a remote value the minimum is 0, which any progress of 0 or more meets.
    return GameData::RemoteConfigManager::GetIntValue(GameData::RC::OST_inter_min_level, 0);
}

const System::TypeInfo& Ads::DefaultMediationType() {
    return System::TypeOf<Internal::AdManagerPlaceholder>();
}

void Ads::EarlyInit() {
    if (!ReadForcedMediations()) ReadRemoteMediations();
    // One instance stands under all three formats. InitializeSDK is not called on it here; only
    // InitAdManager starts managers.
    const auto placeholder = std::make_shared<Internal::AdManagerPlaceholder>();
    for (const FormatKey& key : kFormats) _activeAdManagers.Set(key.format, placeholder);
    ReloadAdComponents();
}

void Ads::Init() {
    // Has to come before the level check below, because BannerMinimumLevel reads from
    // BannerConfig.
    BannerConfig::Refresh();
    if (!_bannerConfigFetchListening) {
        _bannerConfigFetchListening = true;
        // Called once, at this run's first successful fetch; dropped when the fetch has already ended.
        RemoteConfigManager::AddFetchListener(BannerConfigRefresh());
    }
    InitAdManagers();
    // The banner waits for the minimum itself and the interstitial for one level less: with both
    // minimums at 5, they reload at progress 5 and 4. The flags keep a second Init from adding a
    // listener twice.
    if (LevelsShort(BannerMinimumLevel()) > 0 && !_bannerProgressListening) {
        _bannerProgressListening = true;
        Core::UserData::AddProgressListener(System::Action<std::int32_t>(RT_STATIC(Ads, OnBannerProgress)));
    }
    // After an early preparation the reload has already happened, so no listener is needed.
    if (LevelsShort(InterstitialMinimumLevel()) > 1 && !_LowLevelInterstitialPreparation &&
        !_interstitialProgressListening) {
        _interstitialProgressListening = true;
        Core::UserData::AddProgressListener(
            System::Action<std::int32_t>(RT_STATIC(Ads, OnInterstitialProgress)));
    }
}

void Ads::InitAdManagers() {
    if (_IsInitialized) return;
    // Set before the work, so a call arriving while the managers start returns at once.
    _IsInitialized = true;
    for (const FormatKey& key : kFormats) InitAdManager(key.format);

    // Built after the loop, because InitAdManager may have changed a name to "placeholder". The
    // order matches DEFAULT_LATEST_MEDIATION, so a first run with "max" everywhere equals the
    // default and sends no event.
    const std::string latest =
        MediationOf(AdType::Banner) + "," + MediationOf(AdType::Inter) + "," + MediationOf(AdType::Rewarded);
    const std::string stored = Engine::PlayerPrefs::GetString(LATEST_MEDIATION_KEY, DEFAULT_LATEST_MEDIATION);
    if (latest != stored) {
        Engine::PlayerPrefs::SetString(LATEST_MEDIATION_KEY, latest);
        GameData::Analytics::LogEvent(MEDIATION_CHANGED_EVENT, {GameData::EventParam("new", latest),
                                                                GameData::EventParam("old", stored)});
    }
    // Components are picked only after InitializeSDK was called for every format.
    ReloadAdComponents();
}

// Tries the chosen mediation, then each one in MediationOrder, then the placeholder, so every
// format ends up with a manager.
void Ads::InitAdManager(AdType format) {
    std::shared_ptr<Internal::IAdManager> manager;
    if (const System::TypeInfo* type = FindManagerType(MediationOf(format))) manager = ObtainManager(*type);
    // The recorded name stays as chosen while another mediation stands in.
    for (std::size_t i = 0; manager == nullptr && i < MediationOrder.size(); ++i) {
        if (const System::TypeInfo* type = FindManagerType(MediationOrder[i])) manager = ObtainManager(*type);
    }
    if (manager == nullptr) {
        // Only when nothing could be loaded does the recorded name change, and with it the text
        // InitAdManagers stores.
        ActiveMediations.Set(format, std::string(DefaultMediation));
        manager = std::make_shared<Internal::AdManagerPlaceholder>();
    }
    // Registered at once, so that ObtainManager can find it for the next format. A manager shared
    // by several formats therefore gets InitializeSDK once for each and must tolerate the repeats.
    _activeAdManagers.Set(format, manager);
    manager->InitializeSDK();
}

const System::TypeInfo* Ads::FindManagerType(std::string_view mediation) {
    if (!IsMediationName(mediation)) return nullptr;
    std::string cap(mediation);
    // Only the first letter is raised, and only if it is a small one: "max" becomes "Max", while
    // "7net" stays as it is.
    if (cap[0] >= 'a' && cap[0] <= 'z') cap[0] = static_cast<char>(cap[0] - 'a' + 'A');
    // For "max" this gives "Zorv.Ostrel.Monetization.Internal.Max.MaxAdManager,
    // Ostrel.Mediation.Max.Core" followed by the version part.
    std::string name(DefaultMediationType().Namespace());
    name.append(".").append(cap).append(".").append(cap).append("AdManager, Ostrel.Mediation.").append(cap);
    name.append(".Core, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    const System::TypeInfo* type = System::TypeInfo::GetType(name);
    // A type that exists but is no IAdManager counts as not found, which sends InitAdManager on to
    // the next mediation.
    if (type == nullptr || !System::TypeOf<Internal::IAdManager>().IsAssignableFrom(*type)) return nullptr;
    return type;
}

std::shared_ptr<Internal::IAdManager> Ads::ObtainManager(const System::TypeInfo& type) {
    for (const auto& entry : _activeAdManagers) {
        if (entry.Value == nullptr) continue;
        const Internal::IAdManager& manager = *entry.Value;
        // typeid on the reference gives the object's real class, so a manager of a derived class
        // does not match.
        if (std::type_index(typeid(manager)) == type.CppType()) return entry.Value;
    }
    try {
        if (auto manager = type.CreateInstance(true).As<Internal::IAdManager>()) return manager;
    } catch (...) {
        Core::Log::Error(Tag::ADS, type.FullName() + " could not be created:\n" +
                                       System::ExceptionText(std::current_exception()));
    }
    return nullptr;
}

// Asks for one component per format, so a manager registered for a single format is not made to
// load the other two.
void Ads::ReloadAdComponents() {
    if (const auto manager = ManagerFor(AdType::Banner)) manager->LoadBannerComponent();
    if (const auto manager = ManagerFor(AdType::Inter)) manager->LoadInterstitialComponent();
    if (const auto manager = ManagerFor(AdType::Rewarded)) manager->LoadRewardedComponent();
}

void Ads::PrepareForLowLevelInterstitial() {
    // With a minimum of 5 this acts up to progress 3. From 4 on the ordinary reload covers it.
    if (_LowLevelInterstitialPreparation || LevelsShort(InterstitialMinimumLevel()) <= 1) return;
    // Set before the reload, so a manager that reads LowLevelInterstitialPreparation() while
    // picking its component sees it.
    _LowLevelInterstitialPreparation = true;
    RemoveInterstitialProgressListener();
    ReloadAdComponents();
}

void Ads::ShowTestSuite(std::string_view mediation) {
    const std::string wanted = System::Text::ToLowerInvariant(mediation);
    for (const auto& entry : _activeAdManagers) {
        if (entry.Value == nullptr) continue;
        const Internal::IAdManager& manager = *entry.Value;
        const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(manager));
        // A manager whose class is not registered with the runtime has no name to compare and is
        // passed over.
        if (type == nullptr) continue;
        // A part of the name is enough: "MAX" finds a class named "MaxAdManager". An empty name
        // matches the first manager with a registered type.
        if (System::Text::ToLowerInvariant(type->Name()).find(wanted) == std::string::npos) continue;
        entry.Value->OpenTestPanel();
        return;
    }
}

void Ads::OnBannerProgress(std::int32_t) {
    // The level is read again through LevelsShort instead of taken from the argument, and the
    // minimum is the current one, not the one Init saw.
    if (LevelsShort(BannerMinimumLevel()) > 0) return;
    _bannerProgressListening = false;
    Core::UserData::RemoveProgressListener(System::Action<std::int32_t>(RT_STATIC(Ads, OnBannerProgress)));
    ReloadAdComponents();
}

void Ads::OnInterstitialProgress(std::int32_t) {
    if (LevelsShort(InterstitialMinimumLevel()) > 1) return;
    RemoveInterstitialProgressListener();
    ReloadAdComponents();
}

void Ads::RemoveInterstitialProgressListener() {
    // Lets PrepareForLowLevelInterstitial and ResetForTests call this without knowing whether Init
    // added the listener.
    if (!_interstitialProgressListening) return;
    _interstitialProgressListening = false;
    Core::UserData::RemoveProgressListener(
        System::Action<std::int32_t>(RT_STATIC(Ads, OnInterstitialProgress)));
}

void Ads::SetRewardedVideoForTests(std::shared_ptr<Internal::IRewardedController> rewarded) {
    _rewardedVideoForTests = std::move(rewarded);
}

void Ads::ResetForTests() {
    // The flags tell which listeners were added, so the removals have to come before the flags are
    // cleared.
    if (_bannerProgressListening)
        Core::UserData::RemoveProgressListener(
            System::Action<std::int32_t>(RT_STATIC(Ads, OnBannerProgress)));
    RemoveInterstitialProgressListener();
    // Straight from the chain: asking the facade would pick a remote-configuration backend.
    if (_bannerConfigFetchListening)
        GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Remove(BannerConfigRefresh());
    _bannerProgressListening = false;
    _bannerConfigFetchListening = false;
    _activeAdManagers.Clear();
    ActiveMediations.Clear();
    _IsInitialized = false;
    _LowLevelInterstitialPreparation = false;
    _banner.reset();
    _interstitial.reset();
    _rewardedVideo.reset();
    _rewardedVideoForTests.reset();
    LastShownFullscreenAdType = AdType::Unknown;
    Internal::BannerPlaceholder::ResetFlagsForTests();
}

}  // namespace Zorv::Ostrel::Monetization
