/*
 * Checks which lists each kind of load raises, in which order, and how long registrations last.
 * Named listeners append "<name> <value>" lines to one shared record, so a single comparison
 * covers both the calls and their order. The table of lists lets the same removal check run over
 * all of them, and the fixture empties the static lists before boot and after shutdown.
 */
#include "sdk/ads/AdCallbacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "sdk/core/Log.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Monetization {
namespace {

// One listener that writes "<name> <value>" into a shared record; two made with the same name and
// record are still different targets.
struct Heard {
    // Not owned; the record must outlive each raise that can reach this listener.
    std::vector<std::string>* record;
    std::string name;
    // std::to_string prints six decimals, so 0.5 is recorded as "0.500000". The revenues used are
    // exact binary fractions and survive the float conversion unchanged.
    void On(float revenue) { record->push_back(name + " " + std::to_string(revenue)); }
    // The action is bound to this object's address, so the object must stay in place while
    // registered.
    AdCallbacks::Listener Listener() { return RT_METHOD(this, Heard, On); }
};

// The five lists, each with its own add and remove.
struct List {
    const char* name;
    // With byRewarded, tells the removal test which of the two raises should leave lines in the
    // record.
    bool byInterstitial;  // raised by an interstitial load
    bool byRewarded;      // raised by a rewarded load
    std::function<void(const AdCallbacks::Listener&)> add;
    std::function<void(const AdCallbacks::Listener&)> remove;
};

const std::vector<List>& Lists() {
    static const std::vector<List> lists = {
        {"rewarded", false, true, AdCallbacks::AddRewardedAdLoadListener,
         AdCallbacks::RemoveRewardedAdLoadListener},
        {"rewarded-inter", true, true, AdCallbacks::AddRewardedInterAdLoadListener,
         AdCallbacks::RemoveRewardedInterAdLoadListener},
        {"persistent rewarded", false, true, AdCallbacks::AddPersistentRewardedAdLoadListener,
         AdCallbacks::RemovePersistentRewardedAdLoadListener},
        {"persistent inter", true, false, AdCallbacks::AddPersistentInterstitialAdLoadListener,
         AdCallbacks::RemovePersistentInterstitialAdLoadListener},
        {"persistent rewarded-inter", true, true, AdCallbacks::AddPersistentRewardedInterAdLoadListener,
         AdCallbacks::RemovePersistentRewardedInterAdLoadListener},
    };
    return lists;
}

class AdCallbacksTest : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        Engine::SceneManager::RegisterScene("Game", [] {});
        Engine::SceneManager::RegisterScene("Menu", [] {});
        AdCallbacks::ResetForTests();
    }
    void AfterShutdown() override { AdCallbacks::ResetForTests(); }

    // Every list with one listener named after it, added in the order of Lists().
    void ListenOnEveryList() {
        _heard.clear();
        // All listeners are created before any is registered. Growing the vector moves its
        // elements, and an action made earlier would point at the old place.
        for (const List& list : Lists()) _heard.push_back(Heard{&_record, list.name});
        for (std::size_t i = 0; i < Lists().size(); ++i) Lists()[i].add(_heard[i].Listener());
    }
    // Both raises, so every list is heard from.
    void RaiseBoth() {
        // Interstitial first: expected records list the 0.5 lines before the 0.25 ones.
        AdCallbacks::RaiseInterstitialAdLoaded(0.5f);
        AdCallbacks::RaiseRewardedAdLoaded(0.25f);
    }

    std::vector<std::string> _record;
    std::vector<Heard> _heard;
};

TEST_F(AdCallbacksTest, EachLoadRaisesItsListsInOrderWithTheRevenue) {
    const struct {
        const char* label;
        std::function<void()> raise;
        std::vector<std::string> expected;
    } rows[] = {
        {"interstitial load",
         [] { AdCallbacks::RaiseInterstitialAdLoaded(0.5f); },
         {"persistent inter 0.500000", "rewarded-inter 0.500000", "persistent rewarded-inter 0.500000"}},
        {"rewarded load",
         [] { AdCallbacks::RaiseRewardedAdLoaded(0.25f); },
         {"rewarded 0.250000", "persistent rewarded 0.250000", "rewarded-inter 0.250000",
          "persistent rewarded-inter 0.250000"}},
    };
    // Once is enough for both rows, since raising does not use up a registration and no scene is
    // unloaded between them.
    ListenOnEveryList();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        _record.clear();
        row.raise();
        EXPECT_EQ(row.expected, _record);
    }
}

TEST_F(AdCallbacksTest, ASceneUnloadEmptiesThePlainListsAndKeepsThePersistentOnes) {
    ListenOnEveryList();
    Engine::SceneManager::LoadScene("Menu");
    // The load completes while frames run; the check after it makes sure the old scene is really
    // gone before the lists are judged.
    Frames(2);
    ASSERT_EQ("Menu", Engine::SceneManager::GetActiveScene().Name());
    _record.clear();
    RaiseBoth();
    EXPECT_EQ(
        (std::vector<std::string>{"persistent inter 0.500000", "persistent rewarded-inter 0.500000",
                                  "persistent rewarded 0.250000", "persistent rewarded-inter 0.250000"}),
        _record);

    // A plain listener added in the new scene is heard until that scene goes in its turn.
    Heard fresh{&_record, "fresh"};
    AdCallbacks::AddRewardedAdLoadListener(fresh.Listener());
    _record.clear();
    AdCallbacks::RaiseRewardedAdLoaded(1.0f);
    // The rewarded list is raised first, so the new listener's line stands ahead of those from the
    // persistent lists.
    EXPECT_EQ("fresh 1.000000", _record.front());
    Engine::SceneManager::LoadScene("Game");
    Frames(2);
    _record.clear();
    AdCallbacks::RaiseRewardedAdLoaded(1.0f);
    EXPECT_EQ(
        (std::vector<std::string>{"persistent rewarded 1.000000", "persistent rewarded-inter 1.000000"}),
        _record);
}

// Removing takes out the most recent equal registration, on every list; an absent one is ignored.
TEST_F(AdCallbacksTest, RemovalTakesOutTheLastEqualEntry) {
    for (const List& list : Lists()) {
        SCOPED_TRACE(list.name);
        // Starts each list from empty, so nothing registered in an earlier round adds to the
        // record.
        AdCallbacks::ResetForTests();
        Heard first{&_record, "first"};
        Heard second{&_record, "second"};
        Heard absent{&_record, "absent"};
        list.add(first.Listener());
        list.add(second.Listener());
        list.add(first.Listener());
        // The entries are first, second, first; removal drops the last one and leaves first,
        // second.
        list.remove(first.Listener());
        list.remove(absent.Listener());
        _record.clear();
        RaiseBoth();
        // The earlier "first" stays ahead of "second"; removing the earliest would reverse them.
        std::vector<std::string> expected;
        // A list raised by both loads collects four lines, this pair and then the rewarded one.
        if (list.byInterstitial) expected.insert(expected.end(), {"first 0.500000", "second 0.500000"});
        if (list.byRewarded) expected.insert(expected.end(), {"first 0.250000", "second 0.250000"});
        EXPECT_EQ(expected, _record);
    }
}

TEST_F(AdCallbacksTest, AThrowingListenerDoesNotStopTheOthers) {
    // Lets the failure report through to the console, where it is looked for below.
    Core::Log::SetLogRate(Core::LogLevel::Info);
    // Registered ahead of the other two, so both the rest of its own list and the next list must
    // run after the throw. The name given here is what the log message shows.
    AdCallbacks::AddRewardedAdLoadListener(
        AdCallbacks::Listener([](float) { throw std::runtime_error("broken listener"); }, "Explodes"));
    Heard after{&_record, "after"};
    Heard persistent{&_record, "persistent"};
    AdCallbacks::AddRewardedAdLoadListener(after.Listener());
    AdCallbacks::AddPersistentRewardedAdLoadListener(persistent.Listener());
    EXPECT_NO_THROW(AdCallbacks::RaiseRewardedAdLoaded(0.125f));
    EXPECT_EQ((std::vector<std::string>{"after 0.125000", "persistent 0.125000"}), _record);
    bool logged = false;
    for (const auto& entry : _console.Entries()) {
        logged = logged || entry.text.find("Explodes method is broken") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
