// Remote ad settings from outside (a fetched or edited remote value): any text as the banner settings and
// as the interstitial pacing record, whole and as the value of one member, read by their readers. Nothing
// may crash, throw out of a reader or trip a sanitizer, and the blocked-area type read is always one the
// blocked area knows. The same text as the remote mediation choice, the levelplay switch, the admin mode's
// forced choice and the interstitial minimum level, read by the ads' early step: every format must get a
// name that can build no type name beyond 1-32 ASCII letters or digits, and a placeholder that refuses.
// The same text as the interstitial's two pacing records, read by a live controller asked whether it may
// show at a few levels (the cooldown and the background wait stay in range), and as the offline
// penalty's settings and both stored counter lists, read and evaluated offline (the watched share stays
// a number between 0 and 1).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BGInterConfig.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/InterConfig.h"
#include "sdk/ads/InterstitialTestController.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/UserData.h"

namespace {

using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::Admin::SuperUser;
using Zorv::Ostrel::Core::OstrelData;
using Zorv::Ostrel::Monetization::AdAttemptResult;
using Zorv::Ostrel::Monetization::Ads;
using Zorv::Ostrel::Monetization::AdType;
using Zorv::Ostrel::Monetization::BannerConfig;
using Zorv::Ostrel::Monetization::BlockedAreaType;
using Zorv::Ostrel::Monetization::Internal::BGInterConfig;
using Zorv::Ostrel::Monetization::Internal::InterConfig;
using Zorv::Ostrel::Monetization::Internal::InterstitialTestController;
using Zorv::Ostrel::Tools::PenaltyManager;

constexpr std::int32_t kProgresses[] = {-2147483647 - 1, -1, 0, 9, 23, 2147483647};

const std::string& Folder() {
    static const std::string folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("ads_settings_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

void SetRemote(const std::string& key, const std::string& text) {
    auto& overrides = RemoteConfigPanel::ModifiedParametersDict();
    overrides.Clear();
    overrides.Set(key, text);
}

void ReadBannerSettings(const std::string& text) {
    BannerConfig::ResetForTests();
    SetRemote("OST_banner_config", text);
    BannerConfig::Refresh();
    const auto type = static_cast<std::int32_t>(BannerConfig::BannerBlocker().heightType);
    if (type < static_cast<std::int32_t>(BlockedAreaType::None) ||
        type > static_cast<std::int32_t>(BlockedAreaType::BannerRelativeRatio)) {
        std::abort();
    }
    volatile std::int32_t timer = BannerConfig::BannerTimer();
    volatile std::size_t colorLength = BannerConfig::BannerBackground().color.size();
    (void)timer;
    (void)colorLength;
}

void ReadIntervalRecord(const std::string& text) {
    SetRemote(OstrelData::INTERSTITIAL_INTERVAL_KEY, text);
    volatile bool skip = OstrelData::GetFirstSessionSkip();
    (void)skip;
}

bool IsMediationName(const std::string& name) {
    if (name == Ads::DefaultMediation) return true;
    if (name.empty() || name.size() > 32) return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The early step on the remote values (and the forced text when given) as they stand, at a few levels.
void ChooseMediations(const std::string* forced) {
    for (const std::int32_t progress : {0, 9, 10, 2147483647}) {
        Ads::ResetForTests();
        Engine::PlayerPrefs::SetInt(Zorv::Ostrel::Core::UserData::PROGRESS_KEY, progress);
        SuperUser::SetForcedMediation(forced != nullptr ? std::string_view(*forced) : std::string_view());
        Ads::EarlyInit();
        if (Ads::ActiveMediations.Count() != 3 || Ads::ActiveAdManagers().Count() != 3) std::abort();
        for (const AdType format : {AdType::Banner, AdType::Inter, AdType::Rewarded}) {
            if (!IsMediationName(Ads::ActiveMediations.Get(format))) std::abort();
        }
        if (!Ads::Banner() || !Ads::Interstitial() || !Ads::RewardedVideo()) std::abort();
        const AdAttemptResult result = Ads::Interstitial()->CanShow(std::nullopt);
        if (result != AdAttemptResult::NotReady && result != AdAttemptResult::LowLevel &&
            result != AdAttemptResult::SessionLimit) {
            std::abort();
        }
    }
    SuperUser::SetForcedMediation("");
    Ads::ResetForTests();
}

void SetProgress(std::int32_t progress) {
    Engine::PlayerPrefs::SetInt(Zorv::Ostrel::Core::UserData::PROGRESS_KEY, progress);
}

// Both pacing records read straight and by a controller whose SDK has an ad ready, online.
void PaceInterstitials(const std::string& text) {
    SetRemote("OST_interstitial_interval", text);
    RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_background_interstitial"), text);
    const InterConfig inter = InterConfig::Read(text);
    const BGInterConfig background = BGInterConfig::Read(text);
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(true);
    const auto controller = std::make_shared<InterstitialTestController>();
    controller->ready = true;
    controller->Initialize();
    for (const std::int32_t progress : kProgresses) {
        SetProgress(progress);
        if (background.RequiredTimeAt(progress) < 5) std::abort();
        volatile std::int32_t cooldown = inter.CooldownAt(progress);
        (void)cooldown;
        const AdAttemptResult result = controller->CanShow(std::nullopt);
        if (result != AdAttemptResult::Success && result != AdAttemptResult::LowLevel &&
            result != AdAttemptResult::Cooldown) {
            std::abort();
        }
    }
    controller->Deactivate();
    // The controller's first-fetch listener goes with the rest of the remote configuration's state.
    Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
}

// The penalty's settings and stored lists, read at start-up and evaluated while offline.
void EvaluatePenalty(const std::string& settings, const std::string& missed, const std::string& watched) {
    PenaltyManager::ResetForTests();
    SetRemote("OST_penalty", settings);
    Engine::PlayerPrefs::SetString(PenaltyManager::MISSED_INTERSTITIAL_DATA_KEY, missed);
    Engine::PlayerPrefs::SetString(PenaltyManager::WATCHED_INTERSTITIAL_DATA_KEY, watched);
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(false);
    for (const std::int32_t progress : kProgresses) {
        SetProgress(progress);
        PenaltyManager::ResetForTests();
        PenaltyManager::Init();
        PenaltyManager::RegisterInterstitialMissed();
        PenaltyManager::RegisterInterstitialWatched();
        const float ratio = PenaltyManager::GetWatchedInterstitialRatio();
        if (!std::isfinite(ratio) || ratio < 0.0f || ratio > 1.0f) std::abort();
    }
    PenaltyManager::ResetForTests();
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Console::Capture quiet;
    static const bool opened = [] {
        Engine::PlayerPrefs::Open(Folder());
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        return true;
    }();
    (void)opened;
    quiet.Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);

    ReadBannerSettings(text);
    ReadBannerSettings(R"({"timer":)" + text + "}");
    ReadBannerSettings(R"({"blocker":{"height":)" + text + R"(,"heightType":)" + text + "}}");
    ReadBannerSettings(R"({"background":)" + text + "}");
    ReadIntervalRecord(text);
    ReadIntervalRecord(R"({"first_session_skip":)" + text + "}");

    SetRemote("OST_active_mediations", text);
    ChooseMediations(nullptr);
    SetRemote("OST_active_mediations", R"({"banner":)" + text + R"(,"interstitial":")" + text + R"("})");
    RemoteConfigPanel::ModifiedParametersDict().Set(std::string(Ads::FORCE_LEVELPLAY_KEY), text);
    RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_inter_min_level"), text);
    ChooseMediations(nullptr);
    ChooseMediations(&text);
    const std::string forcedObject =
        R"({"Banner":)" + text + R"(,"Inter":")" + text + R"(","Rewarded":"max"})";
    ChooseMediations(&forcedObject);

    PaceInterstitials(text);
    PaceInterstitials(R"({"default":)" + text + R"(,"change":)" + text +
                      R"(,"every_x_levels":-1,"minimum":)" + text + "}");
    PaceInterstitials(R"({"required_time":)" + text + R"(,"required_time_change":-7,"every_x_levels":)" +
                      text + R"(,"minimum_required_time":-100})");

    const std::string thresholds = R"({"session_limit":2,"minimum_progress":0,"thresholds":[10,25,50,75]})";
    EvaluatePenalty(text, "1,2", "3,4");
    EvaluatePenalty(thresholds, text, text);
    EvaluatePenalty(thresholds, "5," + text, text + ",-5");
    EvaluatePenalty(
        R"({"session_limit":)" + text + R"(,"minimum_progress":)" + text + R"(,"thresholds":[)" + text + "]}",
        "0", "0");
    return 0;
}
