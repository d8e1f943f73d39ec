/*
 * Raises small chains of recording listeners and compares who was called, what is left in the
 * chain and how many error lines were written. The listeners append to one shared `calls` list, so
 * its order is the order of the calls. SafeInvoke is expected to leave failing registrations in
 * place, CleanInvoke to take them out, and both to go through a snapshot, so a listener that edits
 * the chain affects later raises and not the current one.
 */
#include "sdk/core/ListenerControlExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Exception.h"

namespace Zorv::Ostrel::Tools::Internal {
namespace {

using Core::Log;
using Core::LogLevel;
using System::Action;
using System::Chain;

// Listener targets that note a letter, and where it matters the value received, so "A7" means OnA
// was called with 7.
struct Listeners {
    std::vector<std::string> calls;
    // Must point at the chain under test before OnMeddle is raised, because OnMeddle dereferences
    // it without a check.
    Chain<Action<int>>* chain = nullptr;

    void OnA(int value) { calls.push_back("A" + std::to_string(value)); }
    void OnB(int) {
        // Noted before the throw, so a failing call still shows up in `calls`.
        calls.push_back("B");
        throw System::InvalidOperationException("boom");
    }
    void OnC(int value) { calls.push_back("C" + std::to_string(value)); }
    // Changes the chain it is raised from: adds C and removes A.
    void OnMeddle(int) {
        calls.push_back("M");
        chain->Add(RT_METHOD(this, Listeners, OnC));
        chain->Remove(RT_METHOD(this, Listeners, OnA));
    }
};

class ListenerControlExtensionsTest : public ::testing::Test {
protected:
    // LogBroken writes nothing below Error, and a log service created without the debug flag
    // starts at Suppress, so the expected error lines need this level.
    void SetUp() override { Log::SetLogRate(LogLevel::Error); }
    void TearDown() override { Log::SetLogRate(_savedLevel); }

public:
    // These three are public because the case table below calls them through a reference to the
    // base fixture, which protected access from a derived test class does not allow.
    Action<int> A() { return RT_METHOD(&_listeners, Listeners, OnA); }
    Action<int> B() { return RT_METHOD(&_listeners, Listeners, OnB); }
    Action<int> C() { return RT_METHOD(&_listeners, Listeners, OnC); }

protected:
    Listeners _listeners;
    Engine::Console::Capture _console;
    // Read while the fixture is constructed, before SetUp changes the level, so TearDown can put
    // the earlier one back.
    LogLevel _savedLevel = Log::Level();
};

TEST_F(ListenerControlExtensionsTest, FailingListenerIsLoggedAndTheOthersRun) {
    Chain<Action<int>> chain{A(), B(), C()};
    ListenerControlExtensions::SafeInvoke(chain, 7);
    EXPECT_EQ(_listeners.calls, (std::vector<std::string>{"A7", "B", "C7"}));
    // B threw but is still registered: SafeInvoke takes the chain as const and leaves it at three.
    EXPECT_EQ(chain.Count(), 3u);
    const auto lines = _console.ErrorLines();
    ASSERT_EQ(lines.size(), 1u);
    // With position 0, rfind matches at the start of the line or not at all, so this is a prefix
    // test. The rest of the line, such as the time, stays free.
    EXPECT_EQ(lines[0].rfind("OSTREL/DATA: OnB method is broken: System.InvalidOperationException: boom", 0),
              0u)
        << lines[0];
}

TEST_F(ListenerControlExtensionsTest, CleanInvokeDropsEveryFailingRegistration) {
    const struct {
        const char* label;
        // A plain function pointer, so the lambdas cannot capture and receive the fixture as an
        // argument. The registrations have to be made from the running test's own `_listeners`.
        std::vector<Action<int>> (*make)(ListenerControlExtensionsTest&);
        std::vector<std::string> calls;
        std::size_t remaining;
        std::size_t errors;
    } cases[] = {
        {"empty", [](ListenerControlExtensionsTest&) { return std::vector<Action<int>>{}; }, {}, 0, 0},
        {"middle fails",
         [](ListenerControlExtensionsTest& t) {
             return std::vector<Action<int>>{t.A(), t.B(), t.C()};
         },
         {"A1", "B", "C1"},
         2,
         1},
        {"failing twice registered",
         [](ListenerControlExtensionsTest& t) {
             // The snapshot still holds the second B after the first has failed and been removed.
             // B is therefore called and logged twice, and of three registrations only A remains.
             return std::vector<Action<int>>{t.B(), t.A(), t.B()};
         },
         {"B", "A1", "B"},
         1,
         2},
        {"all fail",
         [](ListenerControlExtensionsTest& t) {
             return std::vector<Action<int>>{t.B(), t.B()};
         },
         {"B", "B"},
         0,
         2},
    };
    for (const auto& c : cases) {
        // Calls and console lines would otherwise add up over the cases and spoil the counts.
        _listeners.calls.clear();
        _console.Clear();
        Chain<Action<int>> chain;
        for (const auto& registration : c.make(*this)) chain.Add(registration);
        Chain<Action<int>> result = ListenerControlExtensions::CleanInvoke(chain, 1);
        EXPECT_EQ(_listeners.calls, c.calls) << c.label;
        EXPECT_EQ(result.Count(), c.remaining) << c.label;
        // CleanInvoke edits the caller's chain in place and also returns it, so the two must
        // agree.
        EXPECT_EQ(result, chain) << c.label;
        EXPECT_EQ(_console.ErrorLines().size(), c.errors) << c.label;
    }
}

TEST_F(ListenerControlExtensionsTest, ChangesDuringTheRaiseDoNotChangeThatRaise) {
    // OnMeddle adds C and removes A in the middle of the raise. C is in the chain by then but not
    // in the snapshot, so it is not called, and B still gets its turn.
    Chain<Action<int>> chain{A(), RT_METHOD(&_listeners, Listeners, OnMeddle), B()};
    _listeners.chain = &chain;
    ListenerControlExtensions::SafeInvoke(chain, 2);
    EXPECT_EQ(_listeners.calls, (std::vector<std::string>{"A2", "M", "B"}));
    EXPECT_EQ(chain.Count(), 3u);  // A removed, C added
}

TEST_F(ListenerControlExtensionsTest, CleanInvokeKeepsAListenerAddedDuringTheRaise) {
    // The chain goes from A, M, B to M, B, C inside OnMeddle, and then to M, C when B throws.
    // Removing from the live chain and not from the snapshot is what keeps C and does not bring A
    // back.
    Chain<Action<int>> chain{A(), RT_METHOD(&_listeners, Listeners, OnMeddle), B()};
    _listeners.chain = &chain;
    chain = ListenerControlExtensions::CleanInvoke(chain, 3);
    // A was removed by the meddler, B failed, C joined during the raise and stays.
    EXPECT_EQ(chain, (Chain<Action<int>>{RT_METHOD(&_listeners, Listeners, OnMeddle), C()}));
}

TEST_F(ListenerControlExtensionsTest, SuppressWritesNothing) {
    Log::SetLogRate(LogLevel::Suppress);
    Chain<Action<int>> chain{B()};
    ListenerControlExtensions::SafeInvoke(chain, 1);
    // Removal does not depend on the log level: the failing B leaves the chain although LogBroken
    // returns at once.
    chain = ListenerControlExtensions::CleanInvoke(chain, 1);
    EXPECT_TRUE(chain.IsEmpty());
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(ListenerControlExtensionsTest, EveryArityPassesTheSameValues) {
    std::vector<std::string> seen;
    Chain<Action<>> none{Action<>([&] { seen.push_back("0"); })};
    Chain<Action<std::string, bool>> two{Action<std::string, bool>(
        [&](const std::string& text, bool flag) { seen.push_back(text + (flag ? "+" : "-")); })};
    // Adds the same registration a second time. The chain keeps duplicates, which is why "t+" is
    // expected twice.
    two.Add(two.GetSnapshot()[0]);
    Chain<Action<int, float, double>> three{Action<int, float, double>([&](int a, float b, double c) {
        seen.push_back(std::to_string(a + static_cast<int>(b) + static_cast<int>(c)));
    })};
    ListenerControlExtensions::SafeInvoke(none);
    ListenerControlExtensions::SafeInvoke(two, std::string("t"), true);
    // The sum 1 + 2 + 3 gives "6", so a lost or altered argument would show in the text.
    ListenerControlExtensions::CleanInvoke(three, 1, 2.0f, 3.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "t+", "t+", "6"}));
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Internal
