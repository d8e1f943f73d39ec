/*
 * Checks how the static ads facade behaves when only placeholders serve it: the components handed
 * out before any start, the mediation names EarlyInit settles on for each format, and the
 * re-picking of components when the admin switch changes. Results are read back through the
 * console lines by tag, the recorded analytics events and the placeholder banner's static wishes.
 * All of this is shared state that outlives a single call, so the table tests set or reset it at
 * the start of each row. Before EarlyInit there are no managers, yet the getters must already
 * answer.
 */
#include "sdk/ads/Ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Console.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdManagerPlaceholder.h"
#include "sdk/ads/BannerForcedOffPlaceholder.h"
#include "sdk/ads/BannerLLPlaceholder.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/InterstitialLLPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/ads_fixture/AdsFacadeFixture.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization {
namespace {

// Adds nothing to the fixture and only names the suite; Lines, Mediations, SetRemote, ResetState
// and _console are inherited.
class AdsTest : public Testing::AdsFacadeFixture {};

TEST_F(AdsTest, TheInterstitialIsOnePlaceholderFromFirstUse) {
    const auto first = Ads::Interstitial();
    ASSERT_NE(first, nullptr);
    // The same pointer twice: the getter keeps its component instead of making one per call.
    EXPECT_EQ(first, Ads::Interstitial());
    EXPECT_FALSE(first->IsReady());
    EXPECT_EQ(0.0, first->LoadedAdEcpm());
    EXPECT_EQ(AdAttemptResult::NotReady, first->CanShow(std::nullopt));
}

TEST_F(AdsTest, APlaceholderShowLogsSendsTheAttemptAndAnswersNotReady) {
    std::vector<AdAttemptResult> answers;
    // The callback writes into a local vector that is read right below, so the refusal has to
    // arrive inside Show and not on a later frame.
    Ads::Interstitial()->Show("Solo", [&](AdAttemptResult result) { answers.push_back(result); });
    // Without a callback the refusal is still logged and sent.
    Ads::Interstitial()->Show("Online");

    EXPECT_EQ(std::vector<AdAttemptResult>{AdAttemptResult::NotReady}, answers);
    EXPECT_EQ((std::vector<std::string>{"Component is not initialized", "Component is not initialized"}),
              Lines("INT"));
    const auto& events = GameData::Analytics::RecordedEvents();
    // A hard assert, because the loop uses the event's position to index screens, and a third
    // event would read past its end.
    ASSERT_EQ(2u, events.size());
    // ValueJson gives JSON text, so a text value keeps its quotes while the numeric status is
    // bare.
    const std::vector<std::string> screens = {"\"Solo\"", "\"Online\""};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ("Inter_Attempt", events[i].name);
        ASSERT_EQ(2u, events[i].parameters.size());
        EXPECT_EQ("screen", events[i].parameters[0].Key());
        EXPECT_EQ(screens[i], events[i].parameters[0].ValueJson());
        EXPECT_EQ("status", events[i].parameters[1].Key());
        EXPECT_EQ("-100", events[i].parameters[1].ValueJson());
    }
}

TEST_F(AdsTest, APlaceholderCanNeitherBeActivatedNorDeactivated) {
    Ads::Interstitial()->Activate();
    Ads::Interstitial()->Deactivate();
    // Deactivate still finds the component inactive after Activate, which shows that the refused
    // activation changed nothing.
    EXPECT_EQ((std::vector<std::string>{"Component can not be activated", "Component is already inactive"}),
              Lines("INT"));
}

TEST_F(AdsTest, TheBannerAndTheRewardedAreOnePlaceholderEachFromFirstUse) {
    const auto banner = Ads::Banner();
    const auto rewarded = Ads::RewardedVideo();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(rewarded, nullptr);
    EXPECT_EQ(banner, Ads::Banner());
    EXPECT_EQ(rewarded, Ads::RewardedVideo());
    // These casts would accept a derived class too; the tests that must tell one placeholder class
    // from another use IsExactly.
    EXPECT_NE(nullptr, dynamic_cast<Internal::BannerPlaceholder*>(banner.get()));
    EXPECT_NE(nullptr, dynamic_cast<Internal::RewardedPlaceholder*>(rewarded.get()));
    EXPECT_FALSE(banner->OnScreen());
    EXPECT_EQ(0.0, banner->LoadedAdEcpm());
    // Ready although every show is refused: the loader's wait for a rewarded ad ends at once.
    EXPECT_TRUE(rewarded->IsReady());
    EXPECT_EQ(0.0, rewarded->LoadedAdEcpm());
}

// Each placeholder member: the one Info line it writes and the banner wishes it leaves behind.
TEST_F(AdsTest, BannerAndRewardedPlaceholderRows) {
    // Start values are chosen so that a change shows. Show begins with hide true and must end with
    // false, Hide goes from false to true, Create begins with both true and clears only destroy,
    // and Destroy raises destroy while hide stays true. The Activate and Deactivate rows begin
    // with false and true and must keep both; for the rewarded component this shows that it leaves
    // the banner's wishes alone.
    const struct {
        const char* label;
        // The getter is called inside the lambda, so the component is fetched when the row runs
        // and not while the table is built.
        std::function<void()> call;
        const char* tag;
        const char* line;
        bool hideBefore, destroyBefore;  // the shared wishes before the call
        bool hideAfter, destroyAfter;
    } rows[] = {
        {"banner Activate", [] { Ads::Banner()->Activate(); }, "BNR", "Banner component can not be activated",
         false, true, false, true},
        {"banner Deactivate", [] { Ads::Banner()->Deactivate(); }, "BNR",
         "Banner component is already inactive", false, true, false, true},
        {"banner Show", [] { Ads::Banner()->Show(); }, "BNR", "Banner component is not initialized", true,
         false, false, false},
        {"banner Hide", [] { Ads::Banner()->Hide(); }, "BNR", "Banner component is not initialized", false,
         false, true, false},
        {"banner Create", [] { Ads::Banner()->Create(); }, "BNR", "Banner component is not initialized", true,
         true, true, false},
        {"banner Destroy", [] { Ads::Banner()->Destroy(); }, "BNR", "Banner component is not initialized",
         true, false, true, true},
        {"rewarded Activate", [] { Ads::RewardedVideo()->Activate(); }, "RWD",
         "Component can not be activated", false, true, false, true},
        {"rewarded Deactivate", [] { Ads::RewardedVideo()->Deactivate(); }, "RWD",
         "Component is already inactive", false, true, false, true},
    };
    for (const auto& row : rows) {
        // Console and wishes carry over from the row before, so each row sets its own starting
        // point.
        _console.Clear();
        Internal::BannerPlaceholder::ManualHide = row.hideBefore;
        Internal::BannerPlaceholder::ManualDestroy = row.destroyBefore;
        row.call();
        EXPECT_EQ(std::vector<std::string>{row.line}, Lines(row.tag)) << row.label;
        // Lines looks at one tag only; the total count catches a further line written under
        // another tag.
        EXPECT_EQ(1u, _console.Entries().size()) << row.label;
        for (const auto& entry : _console.Entries()) {
            EXPECT_EQ(Engine::Console::Channel::Info, entry.channel) << row.label;
        }
        EXPECT_EQ(row.hideAfter, Internal::BannerPlaceholder::ManualHide) << row.label;
        EXPECT_EQ(row.destroyAfter, Internal::BannerPlaceholder::ManualDestroy) << row.label;
    }
    // Checked once after all rows: none of these calls may send an event, unlike a refused
    // interstitial or rewarded Show.
    EXPECT_TRUE(GameData::Analytics::RecordedEvents().empty());
}

TEST_F(AdsTest, ARewardedPlaceholderShowLogsSendsTheAttemptAndAnswersNotReady) {
    std::vector<RewardedAttemptResult> answers;
    Ads::RewardedVideo()->Show("Hint", [&](RewardedAttemptResult result) { answers.push_back(result); });
    Ads::RewardedVideo()->Show("Extra time");

    // One answer against two log lines and two events, because only the first Show passed a
    // callback.
    EXPECT_EQ(std::vector<RewardedAttemptResult>{RewardedAttemptResult::NotReady}, answers);
    EXPECT_EQ((std::vector<std::string>{"Component is not initialized", "Component is not initialized"}),
              Lines("RWD"));
    const auto& events = GameData::Analytics::RecordedEvents();
    ASSERT_EQ(2u, events.size());
    const std::vector<std::string> screens = {"\"Hint\"", "\"Extra time\""};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ("Rewarded_Attempt", events[i].name);
        ASSERT_EQ(2u, events[i].parameters.size());
        EXPECT_EQ("screen", events[i].parameters[0].Key());
        EXPECT_EQ(screens[i], events[i].parameters[0].ValueJson());
        EXPECT_EQ("status", events[i].parameters[1].Key());
        EXPECT_EQ("-100", events[i].parameters[1].ValueJson());
    }
}

// A rewarded component that never gets an ad, as a loader test would put in place.
class NeverReadyRewarded : public Internal::IRewardedController {
public:
    void Activate() override {}
    void Deactivate() override {}
    double LoadedAdEcpm() const override { return 0.0; }
    void Show(std::string_view, Callback callback) override {
        // NoFill differs from the placeholder's NotReady, so an answer tells which component gave
        // it.
        if (callback) callback(RewardedAttemptResult::NoFill);
    }
    // The placeholder reports true here, and that difference lets the reset test see which
    // component is in place.
    bool IsReady() const override { return false; }
    float TimeSinceLastImpression() const override { return 0.0f; }
};

TEST_F(AdsTest, ASubstitutedRewardedStaysUntilResetAndResetForgetsEveryComponent) {
    const auto substitute = std::make_shared<NeverReadyRewarded>();
    Ads::SetRewardedVideoForTests(substitute);
    // The substitute is converted to the interface pointer so that both sides have one type; the
    // check is for the same object.
    EXPECT_EQ(std::shared_ptr<Internal::IRewardedController>(substitute), Ads::RewardedVideo());
    EXPECT_FALSE(Ads::RewardedVideo()->IsReady());

    // Holding the old banner keeps its memory in use, so the banner made after the reset cannot
    // land on the same address and pass for it.
    const auto banner = Ads::Banner();
    banner->Show();
    // Destroy raises the destroy wish, so finding it false further down is the work of the reset.
    banner->Destroy();
    Ads::ResetForTests();
    EXPECT_TRUE(Ads::RewardedVideo()->IsReady());
    EXPECT_NE(banner, Ads::Banner());
    EXPECT_TRUE(Internal::BannerPlaceholder::ManualHide);
    EXPECT_FALSE(Internal::BannerPlaceholder::ManualDestroy);
}

// True when the object's dynamic type is Exact itself; a dynamic_cast would also accept a class
// derived from it. This needs a polymorphic Component, since typeid otherwise gives the static
// type. An empty pointer is answered first because it must not be dereferenced.
template <class Exact, class Component>
bool IsExactly(const std::shared_ptr<Component>& component) {
    if (!component) return false;
    const Component& object = *component;
    return typeid(object) == typeid(Exact);
}

using Names = std::vector<std::string>;

// The remote choice: names lower-cased, a missing key "placeholder", a member that is not text its text
// form, and any name that is not 1-32 ASCII letters or digits "placeholder".
TEST_F(AdsTest, EarlyInitReadsTheRemoteChoice) {
    // The longest name that is accepted; the 33-character case is this text with one more m added
    // inside the JSON.
    const std::string longest(32, 'm');
    // Expected names stand in the order banner, interstitial, rewarded. There are two fallbacks:
    // no value, or text that is no object, gives max for all three, while a readable object gives
    // placeholder for each member it lacks, so a lone banner MAX reads as max, placeholder,
    // placeholder. The number 5 and true pass as their text, but null and a nested object do not.
    // With OST_force_levelplay at true the banner's max is overridden and all three become orvel.
    const struct {
        const char* label;
        std::optional<std::string> mediations;
        std::optional<std::string> forceLevelplay;
        Names expected;
    } rows[] = {
        {"no remote value", std::nullopt, std::nullopt, {"max", "max", "max"}},
        {"banner only", R"({"banner":"MAX"})", std::nullopt, {"max", "placeholder", "placeholder"}},
        {"each its own",
         R"({"banner":"Orvel","interstitial":"max","rewarded":"LevelPlay2"})",
         std::nullopt,
         {"orvel", "max", "levelplay2"}},
        {"not an object", R"(["max"])", std::nullopt, {"max", "max", "max"}},
        {"not JSON", "{banner", std::nullopt, {"max", "max", "max"}},
        {"empty text", "", std::nullopt, {"max", "max", "max"}},
        {"members that are not text",
         R"({"banner":5,"interstitial":true,"rewarded":null})",
         std::nullopt,
         {"5", "true", "placeholder"}},
        {"hostile names",
         R"({"banner":"../Max","interstitial":"max, Ostrel.Core","rewarded":"m\u00e4x"})",
         std::nullopt,
         {"placeholder", "placeholder", "placeholder"}},
        // Invariant lower-casing comes first: the dotted capital I becomes an ASCII letter.
        {"a Turkish capital",
         R"({"banner":"M\u0130X"})",
         std::nullopt,
         {"mix", "placeholder", "placeholder"}},
        {"32 characters and 33",
         R"({"banner":")" + longest + R"(","interstitial":")" + longest + R"(m"})",
         std::nullopt,
         {longest, "placeholder", "placeholder"}},
        {"an object as a member",
         R"({"banner":{"name":"max"}})",
         std::nullopt,
         {"placeholder", "placeholder", "placeholder"}},
        {"levelplay forced", R"({"banner":"max"})", "true", {"orvel", "orvel", "orvel"}},
        {"levelplay not forced", R"({"banner":"max"})", "false", {"max", "placeholder", "placeholder"}},
    };
    for (const auto& row : rows) {
        // Without the reset, a row that sets no remote value would still see the one from the row
        // before.
        ResetState();
        if (row.mediations.has_value()) SetRemote("OST_active_mediations", *row.mediations);
        if (row.forceLevelplay.has_value()) SetRemote("OST_force_levelplay", *row.forceLevelplay);
        Ads::EarlyInit();
        EXPECT_EQ(row.expected, Mediations()) << row.label;
        // EarlyInit settles the choice only; the facade must not count as initialized yet.
        EXPECT_FALSE(Ads::IsInitialized()) << row.label;
    }
}

// The admin mode's choice is taken as written; text that is no object leaves the remote choice in force,
// and a member that is missing or not text gives "placeholder".
TEST_F(AdsTest, EarlyInitTakesTheForcedChoiceAsWritten) {
    // The keys are Banner, Inter and Rewarded, not the remote record's banner, interstitial and
    // rewarded. Case is kept, so MAX stays MAX where the remote choice would give max, and the
    // number 7 becomes placeholder instead of its text. A name with a dot, a comma and a space is
    // refused here as well. The last two rows are no objects, so they show the remote record:
    // orvel for the banner and placeholder for the two formats it does not name.
    const struct {
        const char* label;
        std::string forced;
        Names expected;
    } rows[] = {
        {"all three", R"({"Banner":"Orvel","Inter":"max","Rewarded":"MAX"})", {"Orvel", "max", "MAX"}},
        {"one member", R"({"Banner":"max"})", {"max", "placeholder", "placeholder"}},
        {"members that are not text",
         R"({"Banner":7,"Inter":null,"Rewarded":"max"})",
         {"placeholder", "placeholder", "max"}},
        {"a hostile name",
         R"({"Banner":"Max.MaxAdManager, Ostrel.Core","Inter":"max","Rewarded":"max"})",
         {"placeholder", "max", "max"}},
        {"an array", "[1,2]", {"orvel", "placeholder", "placeholder"}},
        {"not JSON", "Banner=max", {"orvel", "placeholder", "placeholder"}},
    };
    for (const auto& row : rows) {
        ResetState();
        // Lower-case orvel marks the remote choice, so it cannot be confused with the forced Orvel
        // of the first row.
        SetRemote("OST_active_mediations", R"({"banner":"orvel"})");
        Admin::SuperUser::SetForcedMediation(row.forced);
        Ads::EarlyInit();
        EXPECT_EQ(row.expected, Mediations()) << row.label;
        // Whatever the choice, every format has a placeholder component at once.
        EXPECT_NE(nullptr, Ads::Banner()) << row.label;
        EXPECT_EQ(AdAttemptResult::NotReady, Ads::Interstitial()->CanShow(std::nullopt)) << row.label;
    }
}

TEST_F(AdsTest, EarlyInitServesEveryFormatFromOnePlaceholderManager) {
    Ads::EarlyInit();
    const auto& managers = Ads::ActiveAdManagers();
    ASSERT_EQ(3, managers.Count());
    std::vector<AdType> order;
    // The order of iteration is part of the check, not only the set of keys.
    for (const auto& entry : managers) order.push_back(entry.Key);
    EXPECT_EQ((std::vector<AdType>{AdType::Banner, AdType::Inter, AdType::Rewarded}), order);
    const auto manager = managers.Get(AdType::Banner);
    EXPECT_NE(nullptr, dynamic_cast<Internal::AdManagerPlaceholder*>(manager.get()));
    EXPECT_EQ(manager, managers.Get(AdType::Inter));
    EXPECT_EQ(manager, managers.Get(AdType::Rewarded));
    // Types are compared by address, which relies on TypeOf returning the same object on each
    // call.
    EXPECT_EQ(&System::TypeOf<Internal::AdManagerPlaceholder>(), &Ads::DefaultMediationType());
    // Progress 0 is below the banner's minimum level 10; the interstitial's minimum is 0.
    EXPECT_TRUE(IsExactly<Internal::BannerLLPlaceholder>(Ads::Banner()));
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));
    // The facade hands out the manager's own rewarded component, not a second placeholder beside
    // it.
    EXPECT_EQ(manager->RewardedVideo(), Ads::RewardedVideo());
    EXPECT_TRUE(Ads::RewardedVideo()->IsReady());
    // The SDK start belongs to Init.
    EXPECT_TRUE(Lines("ADS").empty());
}

// The admin switch re-picks the components at once: forced off shows the forced-off banner and hands the
// interstitial to its real component (which answers AdsOff itself), forced on the real banner.
TEST_F(AdsTest, TheForcedAdsSwitchReloadsTheComponents) {
    // Set before EarlyInit so that the first pick sees it. Progress 0 is below 10, which gives
    // InterstitialLLPlaceholder; with the minimum at 0 the pick would be InterstitialPlaceholder.
    SetRemote("OST_inter_min_level", "10");
    Ads::EarlyInit();
    EXPECT_TRUE(IsExactly<Internal::BannerLLPlaceholder>(Ads::Banner()));
    EXPECT_TRUE(IsExactly<Internal::InterstitialLLPlaceholder>(Ads::Interstitial()));

    Admin::SuperUser::ForceAds(false);
    EXPECT_TRUE(IsExactly<Internal::BannerForcedOffPlaceholder>(Ads::Banner()));
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));

    // Forcing on outranks the level rule: progress is still 0, below both minimums of 10, yet
    // neither LL placeholder is served.
    Admin::SuperUser::ForceAds(true);
    EXPECT_TRUE(IsExactly<Internal::BannerPlaceholder>(Ads::Banner()));
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));

    // Revoking is a state of its own, not the same as forcing off: the level rule decides again
    // and the starting pair comes back.
    Admin::SuperUser::RevokeForcedAdsStatus();
    EXPECT_TRUE(IsExactly<Internal::BannerLLPlaceholder>(Ads::Banner()));
    EXPECT_TRUE(IsExactly<Internal::InterstitialLLPlaceholder>(Ads::Interstitial()));
}

TEST_F(AdsTest, ReloadWithoutManagersDoesNothingAndTheGettersStillAnswer) {
    // EarlyInit has not run, so these three calls find no manager to work on and must simply
    // return.
    Ads::ReloadAdComponents();
    Ads::ShowTestSuite("max");
    Ads::PrepareForLowLevelInterstitial();
    // Without managers the level rule does not apply: at progress 0 the banner is the plain
    // placeholder here, but BannerLLPlaceholder after EarlyInit.
    EXPECT_TRUE(IsExactly<Internal::BannerPlaceholder>(Ads::Banner()));
    EXPECT_TRUE(IsExactly<Internal::InterstitialPlaceholder>(Ads::Interstitial()));
    EXPECT_TRUE(Ads::RewardedVideo()->IsReady());
    // The preparation asked for above must not leave its flag raised.
    EXPECT_FALSE(Ads::LowLevelInterstitialPreparation());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
