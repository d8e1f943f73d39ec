// The seven placeholder components: each answers at once with its fixed refusal, writes its one Info line
// and keeps the banner wishes for the real banner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Time.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/BannerForcedOffPlaceholder.h"
#include "sdk/ads/BannerLLPlaceholder.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/InterstitialFirstSessionPlaceholder.h"
#include "sdk/ads/InterstitialLLPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

// Gives each test a known starting point for state that is static and would otherwise carry over:
// the log, the admin statistics, the banner wishes and the recorded analytics events. Both ends
// reset it, so neither an earlier suite nor a later one is affected.
class AdPlaceholdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Log::ResetForTests();
        // The lines the tests compare are written at Info.
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Admin::SuperUser::ResetForTests();
        BannerPlaceholder::ResetFlagsForTests();
        GameData::Analytics::StartRecordingForTests();
        // Comes last, so that anything the resets above may write does not count as output of the
        // code under test.
        _console.Clear();
    }
    void TearDown() override {
        BannerPlaceholder::ResetFlagsForTests();
        Admin::SuperUser::ResetForTests();
        GameData::Analytics::ResetForTests();
        Core::Log::ResetForTests();
    }

    // The ad lines written, as "TAG: message" (first line only), each checked to be Info; the recording
    // analytics backend's own lines are left out.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : _console.Entries()) {
            // A failed expectation here is reported with the entry's text but does not stop the
            // loop, so the caller still gets the full list to compare.
            EXPECT_EQ(Engine::Console::Channel::Info, entry.channel) << entry.text;
            // Without a newline find gives npos, and substr then keeps the whole text.
            std::string text = entry.text.substr(0, entry.text.find('\n'));
            // The prefix is seven characters long: "OSTREL/INT: x" becomes "INT: x". It has to go
            // before the next check, which looks for "DATA: " at the very start.
            if (text.rfind("OSTREL/", 0) == 0) text = text.substr(7);
            if (text.rfind("DATA: ", 0) == 0) continue;
            lines.push_back(text);
        }
        return lines;
    }
    // Flattens each recorded event to one string, with the parameters in their recorded order.
    // Text values keep their JSON quotes and numbers have none, as in
    // Inter_Attempt;screen="Solo";status=-100.
    static std::vector<std::string> Events() {
        std::vector<std::string> found;
        for (const auto& event : GameData::Analytics::RecordedEvents()) {
            std::string text = event.name;
            for (const auto& parameter : event.parameters)
                text += ";" + parameter.Key() + "=" + parameter.ValueJson();
            found.push_back(text);
        }
        return found;
    }

    // A fixture object is made anew for each test, so the capture is in place before SetUp and
    // lasts through TearDown.
    Engine::Console::Capture _console;
};

// Runs the same calls on three placeholders. Only the result code, the line written by Show and
// the low-level count differ between the rows.
TEST_F(AdPlaceholdersTest, InterstitialPlaceholdersRefuseWithTheirCodeAndLine) {
    const struct {
        const char* label;
        std::function<std::shared_ptr<IInterstitialController>()> make;
        AdAttemptResult code;
        const char* showLine;
        int lowLevelCounted;
    } rows[] = {
        {"plain", [] { return std::make_shared<InterstitialPlaceholder>(); }, AdAttemptResult::NotReady,
         "INT: Component is not initialized", 0},
        {"low level", [] { return std::make_shared<InterstitialLLPlaceholder>(); }, AdAttemptResult::LowLevel,
         "INT: Component is not initialized. (Low Level)", 1},
        {"first session", [] { return std::make_shared<InterstitialFirstSessionPlaceholder>(); },
         AdAttemptResult::SessionLimit, "INT: Component is not initialized (First session)", 0},
    };
    for (const auto& row : rows) {
        // The framework calls SetUp once per test, not per row. Calling it here clears the
        // previous row's lines, events and counts.
        SetUp();
        const auto placeholder = row.make();
        EXPECT_EQ(row.code, placeholder->CanShow(std::nullopt)) << row.label;
        EXPECT_EQ(row.code, placeholder->CanShow(AdConditionModifier{})) << row.label;
        EXPECT_FALSE(placeholder->IsReady()) << row.label;
        EXPECT_EQ(0.0, placeholder->LoadedAdEcpm()) << row.label;
        // Exact equality relies on the engine clock standing still between the two readings. With
        // no impression yet, the answer is the whole unscaled time.
        EXPECT_EQ(static_cast<float>(Engine::Time::UnscaledTime()), placeholder->TimeSinceLastImpression());
        // Has to stand before the first Show, whose line would end up in the same capture.
        EXPECT_TRUE(InfoLines().empty()) << row.label << ": CanShow has no side effects";

        std::vector<AdAttemptResult> answers;
        // The callback writes into a local vector that is read a few lines below, so an answer
        // that came later would fail the test.
        placeholder->Show("Solo", [&](AdAttemptResult result) { answers.push_back(result); });
        // Without a callback the attempt is still logged and sent, which is why two lines and two
        // events are expected but only one answer.
        placeholder->Show("Online");
        placeholder->Activate();
        placeholder->Deactivate();
        EXPECT_EQ(std::vector<AdAttemptResult>{row.code}, answers) << row.label;
        const std::string code = std::to_string(static_cast<int>(row.code));
        // Activate and Deactivate add no event: the two entries are the two Show calls, in order.
        EXPECT_EQ((std::vector<std::string>{"Inter_Attempt;screen=\"Solo\";status=" + code,
                                            "Inter_Attempt;screen=\"Online\";status=" + code}),
                  Events())
            << row.label;
        EXPECT_EQ((std::vector<std::string>{row.showLine, row.showLine, "INT: Component can not be activated",
                                            "INT: Component is already inactive"}),
                  InfoLines())
            << row.label;
        // Show ran twice, so the low-level row must have counted 2 and the others 0.
        EXPECT_EQ(2 * row.lowLevelCounted, Admin::SuperUser::InterStats.LowLevelCount) << row.label;
        TearDown();
    }
}

// The refusal is answered with a plain call, as a real controller's refusals are: a failing caller's
// exception reaches the caller of Show, after the attempt was logged and sent.
TEST_F(AdPlaceholdersTest, AnInterstitialRefusalCallbackIsAPlainCall) {
    InterstitialPlaceholder placeholder;
    EXPECT_THROW(placeholder.Show("Solo", [](AdAttemptResult) { throw std::runtime_error("caller failed"); }),
                 std::runtime_error);
    // The event is present although the callback threw, which proves that it was sent before the
    // callback ran.
    EXPECT_EQ(std::vector<std::string>{"Inter_Attempt;screen=\"Solo\";status=-100"}, Events());
}

// IsReady says yes while Show answers NotReady, so a caller cannot take readiness as a promise
// that a show will start.
TEST_F(AdPlaceholdersTest, TheRewardedPlaceholderIsReadyYetRefusesEveryShow) {
    RewardedPlaceholder placeholder;
    EXPECT_TRUE(placeholder.IsReady());
    EXPECT_EQ(0.0, placeholder.LoadedAdEcpm());
    std::vector<RewardedAttemptResult> answers;
    placeholder.Show("Hint", [&](RewardedAttemptResult result) { answers.push_back(result); });
    EXPECT_EQ(std::vector<RewardedAttemptResult>{RewardedAttemptResult::NotReady}, answers);
    EXPECT_EQ(std::vector<std::string>{"Rewarded_Attempt;screen=\"Hint\";status=-100"}, Events());
    EXPECT_EQ(std::vector<std::string>{"RWD: Component is not initialized"}, InfoLines());
}

// Every rewarded answer is guarded: a failing caller is logged and never thrown back into the show.
TEST_F(AdPlaceholdersTest, AFailingRewardedCallbackIsLoggedNotThrown) {
    RewardedPlaceholder placeholder;
    EXPECT_NO_THROW(
        placeholder.Show("Hint", [](RewardedAttemptResult) { throw std::runtime_error("caller failed"); }));
    // InfoLines cannot be used here, because it fails on any entry that is not Info and this test
    // expects an Error entry.
    bool errorLogged = false;
    for (const auto& entry : _console.Entries()) {
        if (entry.channel == Engine::Console::Channel::Error) errorLogged = true;
    }
    EXPECT_TRUE(errorLogged);
    // The failing callback must not cost the attempt its event.
    EXPECT_EQ(std::vector<std::string>{"Rewarded_Attempt;screen=\"Hint\";status=-100"}, Events());
}

// Each banner placeholder: its line for the four wishes, the shared wishes it leaves behind, and the
// same activation lines.
TEST_F(AdPlaceholdersTest, BannerPlaceholdersLogTheirWishLineAndKeepTheSharedWishes) {
    // The three kinds differ only in the line they write for a wish; the flags they set are the
    // same static ones.
    const struct {
        const char* label;
        std::function<std::shared_ptr<IBannerController>()> make;
        const char* wishLine;
    } rows[] = {
        {"plain", [] { return std::make_shared<BannerPlaceholder>(); },
         "BNR: Banner component is not initialized"},
        {"low level", [] { return std::make_shared<BannerLLPlaceholder>(); },
         "BNR: Banner component is not initialized. (Low Level)"},
        {"forced off", [] { return std::make_shared<BannerForcedOffPlaceholder>(); },
         "BNR: Banner component is forced off"},
    };
    for (const auto& row : rows) {
        SetUp();
        const auto banner = row.make();
        EXPECT_FALSE(banner->OnScreen()) << row.label;
        EXPECT_EQ(0.0, banner->LoadedAdEcpm()) << row.label;

        banner->Show();
        EXPECT_FALSE(BannerPlaceholder::ManualHide) << row.label;
        banner->Destroy();
        EXPECT_TRUE(BannerPlaceholder::ManualDestroy) << row.label;
        // A wish made through one placeholder is seen by the next one.
        const auto next = std::make_shared<BannerPlaceholder>();
        // This call goes to a plain placeholder, so the third expected line below has the plain
        // text in every row, even for the low level and forced off kinds.
        next->Hide();
        EXPECT_TRUE(BannerPlaceholder::ManualHide) << row.label;
        banner->Create();
        // The flag was true after Destroy above, so false here shows that Create takes that wish
        // back.
        EXPECT_FALSE(BannerPlaceholder::ManualDestroy) << row.label;
        banner->Activate();
        banner->Deactivate();
        // Neither Show nor Activate may make a placeholder claim that a banner is visible.
        EXPECT_FALSE(banner->OnScreen()) << row.label;

        // Six lines in call order: Show, Destroy, the other placeholder's Hide, Create, Activate,
        // Deactivate.
        EXPECT_EQ(
            (std::vector<std::string>{row.wishLine, row.wishLine, "BNR: Banner component is not initialized",
                                      row.wishLine, "BNR: Banner component can not be activated",
                                      "BNR: Banner component is already inactive"}),
            InfoLines())
            << row.label;
        // Unlike the fullscreen placeholders, the banner ones send no attempt event.
        EXPECT_TRUE(Events().empty()) << row.label;
        TearDown();
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
