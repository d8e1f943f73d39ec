// Remote ad settings from outside (a fetched or edited remote value): any text as the banner settings and
// as the interstitial pacing record, whole and as the value of one member, read by their readers. Nothing
// may crash, throw out of a reader or trip a sanitizer, and the blocked-area type read is always one the
// blocked area knows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"

namespace {

using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::Core::OstrelData;
using Zorv::Ostrel::Monetization::BannerConfig;
using Zorv::Ostrel::Monetization::BlockedAreaType;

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
    return 0;
}
