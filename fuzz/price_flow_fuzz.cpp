// The price-floor flow on outside input: any text as the remote flow settings and as the three stored
// texts (history, time, ceiling reference), then a sequence of fills with any revenue, failures with any
// count, shows of known and unknown ids, pauses, resumes, time away and settings refetched with other text.
// Nothing may crash, throw out of the flow or trip a sanitizer; every ceiling and floor sent is finite and
// not negative, the ceiling reference too, and the stored history never holds more than 11 values.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/FlowController.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/testing/ScriptedRemoteConfig.h"

namespace {

using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::GameData::RemoteConfigManager;
using Zorv::Ostrel::Monetization::AdType;
using Zorv::Ostrel::Monetization::Internal::FlowController;

void RequirePrice(double price) {
    if (!std::isfinite(price) || price < 0.0) std::abort();
}

// Process-wide state shared by all inputs. Members are destroyed in reverse order of declaration,
// so the host goes before the clock it was built on, and both before this struct's hold on the
// date clock.
struct Setup {
    std::shared_ptr<System::ManualClock> dateClock = std::make_shared<System::ManualClock>();
    Engine::ManualClock clock{1.0f / 64.0f};
    std::unique_ptr<Engine::HeadlessHost> host;
    Engine::Console::Capture quiet;

    Setup() {
        // The process id in the folder name keeps fuzzers running side by side from sharing one
        // set of stored preferences.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("price_flow_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Engine::PlayerPrefs::Open(folder.string());
        // One date clock object serves both System::Clock and the manual clock, so setting its
        // date at the start of an input reaches both.
        System::Clock::SetSource(dateClock);
        clock.SetDateClock(dateClock);
        Engine::SceneManager::RegisterScene("Game", [] {});
        host = std::make_unique<Engine::HeadlessHost>(clock);
        host->Boot();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Info);
    }
};

// A revenue in dollars: mostly ordinary, sometimes at or past the edges of a double.
double Revenue(FuzzedDataProvider& input) {
    // Infinities and NaN come only from this table, while negative revenues come from either
    // branch, since the plain range starts at -1.0.
    constexpr double kEdges[] = {0.0,
                                 -0.0,
                                 -1.0,
                                 1e-300,
                                 1e306,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    if (input.ConsumeBool()) return input.PickValueInArray(kEdges);
    return input.ConsumeFloatingPointInRange<double>(-1.0, 100.0);
}

// Counts the non-empty pieces between commas, without checking that they are numbers. "1.5,,2,"
// gives 2: the gap between the two commas and the end after the last one add nothing. An empty
// text gives 0.
std::size_t StoredHistoryLength() {
    const std::string text = Engine::PlayerPrefs::GetString("OST.FlowFillData.Banner", "");
    std::size_t values = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        // Ending the last piece at the text's size makes the next start size + 1, which stops the
        // loop. Left as npos, comma + 1 would wrap to 0 and the scan would begin again.
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) ++values;
        start = comma + 1;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the later ones, so whatever a run changes in the
    // overrides, preferences or date has to be set afresh below before the flow is created.
    static Setup setup;
    setup.quiet.Clear();
    FuzzedDataProvider input(data, size);

    auto remote = std::make_shared<Zorv::Ostrel::Testing::ScriptedRemoteConfig>();
    RemoteConfigManager::SetInstanceForTests(remote);
    auto& overrides = RemoteConfigPanel::ModifiedParametersDict();
    overrides.Clear();
    overrides.Set(std::string("OST_flow_banner"), input.ConsumeRandomLengthString(512));
    // Wiping first keeps values stored during the previous input out of this one, so a failing
    // input can be replayed alone.
    Engine::PlayerPrefs::DeleteAll();
    Engine::PlayerPrefs::SetString("OST.FlowFillData.Banner", input.ConsumeRandomLengthString(512));
    Engine::PlayerPrefs::SetString("OST.FlowTime.Banner", input.ConsumeRandomLengthString(32));
    Engine::PlayerPrefs::SetString("OST.FlowECPM.Banner", input.ConsumeRandomLengthString(32));
    setup.dateClock->SetNow(System::DateTime(2024, 1, 1, 0, 0, 0, System::DateTimeKind::Utc));

    {
        // The setters check each price at the moment the flow sends it. The enclosing block
        // destroys the flow before ResetForTests drops the scripted remote configuration.
        FlowController flow(AdType::Banner,
                            FlowController::PriceSetter([](double ceiling) { RequirePrice(ceiling); }),
                            FlowController::PriceSetter([](double floor) { RequirePrice(floor); }),
                            FlowController::ManualFlowSetter([](bool) {}));
        // Loads and shows draw from the same four ids, so a show may name an ad that was loaded,
        // one never loaded, one already shown, or the empty id.
        const std::string ids[] = {"ad-1", "ad-2", "ad-3", ""};
        // Once the bytes run out the provider returns the lowest value of a range, so without the
        // second condition the remaining steps would all be loads.
        for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
            switch (input.ConsumeIntegralInRange<int>(0, 7)) {
                case 0:
                    flow.OnAdLoaded(input.PickValueInArray(ids), input.ConsumeRandomLengthString(16),
                                    Revenue(input));
                    break;
                case 1:
                    flow.OnAdFailedToLoad(input.ConsumeIntegral<int>());
                    break;
                case 2:
                    flow.OnAdShown(input.PickValueInArray(ids));
                    break;
                case 3:
                    setup.host->SimulatePause(true);
                    setup.clock.Step(1.0f / 64.0f);
                    // The seeded text may hold far more pieces than the limit, so the count is
                    // checked only after a pause and a frame, not at the start.
                    if (StoredHistoryLength() > FlowController::MAX_FILL_HISTORY) std::abort();
                    break;
                case 4:
                    setup.host->SimulatePause(false);
                    setup.clock.Step(1.0f / 64.0f);
                    break;
                case 5:
                    setup.clock.AdvanceRealTime(60.0 * input.ConsumeIntegralInRange<int>(0, 300));
                    break;
                case 6:
                    // The new text is in place before the callbacks run, so they find it there.
                    // The default case does the same but reports a successful fetch instead.
                    overrides.Set(std::string("OST_flow_banner"), input.ConsumeRandomLengthString(128));
                    remote->InvokePeriodicFetchCallbacks();
                    break;
                default:
                    overrides.Set(std::string("OST_flow_banner"), input.ConsumeRandomLengthString(128));
                    remote->FetchSucceeds();
                    break;
            }
            // Checked after every step, because the reference can change, or be read from the
            // stored text, without any price being sent to the setters.
            RequirePrice(flow.GetCeilingReferenceECPM());
        }
    }
    RemoteConfigManager::ResetForTests();
    return 0;
}
