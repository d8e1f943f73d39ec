// The MAX ad manager on outside input: any text as the three stored waterfall maps and as the remote
// "OST_multiple_ad_unit" record, read by the manager's constructor, then loaded callbacks with any
// waterfall and test names. Nothing may crash, throw out of the manager or trip a sanitizer; the banner
// never rotates, and every stored map the manager writes reads back as the map it holds.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/max/MaxAdManager.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/Callbacks.h"

namespace {

using Sdks::Mediation::Callbacks;
using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::Monetization::AdType;
using Zorv::Ostrel::Monetization::MediationModuleReflectionHelper;
using Zorv::Ostrel::Monetization::Internal::Max::MaxAdManager;

constexpr const char* kKeys[] = {"OST.Banner.MaxWaterfallTest", "OST.Inter.MaxWaterfallTest",
                                 "OST.Rewarded.MaxWaterfallTest"};
constexpr AdType kTypes[] = {AdType::Banner, AdType::Inter, AdType::Rewarded};

struct Setup {
    Engine::Console::Capture quiet;

    Setup() {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("max_state_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Engine::PlayerPrefs::Open(folder.string());
        // The placeholder interpreters: the stand-ins would need a running host.
        MediationModuleReflectionHelper::SetUseStandIns(false);
    }
};

// The map the manager wrote must be the one it holds; the given text stays until it writes.
void RequireStoredMatches(const MaxAdManager& manager, std::size_t index, const std::string& given) {
    const std::string text = Engine::PlayerPrefs::GetString(kKeys[index]);
    if (text == given) return;
    const auto tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(text);
    const auto members = tree.DictValue();
    const auto& held = manager.WaterfallTests(kTypes[index]);
    if (!members || members->Count() != held.Count()) std::abort();
    for (const auto& pair : held) {
        Zorv::Ostrel::Tools::JsonObject stored;
        if (!members->TryGetValue(pair.Key, stored) || stored.StringValue() != pair.Value) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    setup.quiet.Clear();
    FuzzedDataProvider input(data, size);

    Engine::PlayerPrefs::DeleteAll();
    std::string given[3];
    for (std::size_t i = 0; i < 3; ++i) {
        given[i] = input.ConsumeRandomLengthString(512);
        Engine::PlayerPrefs::SetString(kKeys[i], given[i]);
    }
    auto& overrides = RemoteConfigPanel::ModifiedParametersDict();
    overrides.Clear();
    overrides.Set(std::string("OST_multiple_ad_unit"), input.ConsumeRandomLengthString(256));

    MaxAdManager manager;
    if (MaxAdManager::multipleAdUnitConfig.bannerActive) std::abort();
    manager.InitializeSDK();

    for (int step = 0; step < 32 && input.remaining_bytes() > 0; ++step) {
        const std::size_t index = input.ConsumeIntegralInRange<std::size_t>(0, 2);
        std::shared_ptr<Sdks::Mediation::AdInfo> info;
        if (input.ConsumeBool()) {
            info = std::make_shared<Sdks::Mediation::AdInfo>();
            info->waterfallName = input.ConsumeRandomLengthString(32);
            info->abTestName =
                input.ConsumeBool() ? std::string("Control") : input.ConsumeRandomLengthString(32);
        }
        auto& chain = index == 0   ? Callbacks::OnBannerAdLoaded()
                      : index == 1 ? Callbacks::OnInterstitialAdLoaded()
                                   : Callbacks::OnRewardedAdLoaded();
        chain.Invoke("unit", info);
        RequireStoredMatches(manager, index, given[index]);
    }
    return 0;
}
