/*
 * Checks how a raise over a chain of listeners behaves when some of them throw, in release and
 * debug mode. Listeners append to a shared call log, so a test can compare both the order of the
 * calls and the point where the raise stopped. The debug flag is set before the raise, as the code
 * under test reads it when a failure is caught. Further tests cover changes to a chain during its
 * own raise, empty chains, argument passing and the rethrow itself.
 */
#include "framework/SafeListenerExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "runtime/Exception.h"

namespace {

using Zorv::Tovak::Tools::SafeListenerExtensions;
using Calls = std::vector<std::string>;

// The debug flag is process-wide: each test puts back the value it found. The console capture proves
// that nothing is written.
class SafeListenerExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { _savedDebugBuild = Engine::Application::IsDebugBuild(); }
    // The flag goes back before the console check, so a failed expectation cannot leave the
    // changed mode to later tests.
    void TearDown() override {
        Engine::Application::SetIsDebugBuild(_savedDebugBuild);
        EXPECT_TRUE(_console.Entries().empty()) << "the framework's guarded raise logs nothing";
    }

    // A listener that records its name and the value it received, and throws when asked to.
    System::Action<int> Listener(std::string name, bool throws = false) {
        // The call is recorded before the throw, so a failing listener still shows up in the log.
        // The lambda keeps a pointer to the fixture, so the listener must not outlive the test.
        return System::Action<int>(
            [this, name, throws](int value) {
                calls.push_back(name + std::to_string(value));
                if (throws) throw System::InvalidOperationException("boom");
            },
            name);
    }

    // GoogleTest builds a new fixture for each test, so the log starts empty there; a test that
    // loops over several cases has to clear it itself.
    Calls calls;

private:
    bool _savedDebugBuild = false;
    Engine::Console::Capture _console;
};

// One build mode with the calls it should produce and whether the failure should reach the raiser.
struct ModeCase {
    const char* name;
    bool debugBuild;
    Calls expectedCalls;
    bool escapes;
};

TEST_F(SafeListenerExtensionsTest, ActionChainWithAFailingMiddleListener) {
    const ModeCase cases[] = {
        {"release: the others run", false, {"a1", "b1", "c1"}, false},
        {"debug: the failure escapes after the first", true, {"a1", "b1"}, true},
    };
    for (const ModeCase& test : cases) {
        calls.clear();
        Engine::Application::SetIsDebugBuild(test.debugBuild);
        System::Chain<System::Action<int>> chain{Listener("a"), Listener("b", true), Listener("c")};
        bool escaped = false;
        try {
            SafeListenerExtensions::SafeInvoke(chain, 1);
        } catch (const System::InvalidOperationException& error) {
            escaped = true;
            EXPECT_EQ(error.Message(), "boom") << test.name;
        }
        EXPECT_EQ(escaped, test.escapes) << test.name;
        EXPECT_EQ(calls, test.expectedCalls) << test.name;
        // The plain raise leaves a failing listener registered, in both modes.
        EXPECT_EQ(chain.Count(), 3u) << test.name;
    }
}

TEST_F(SafeListenerExtensionsTest, FuncChainIsCalledOnceAsAWhole) {
    struct Template {};
    Template made;
    const ModeCase cases[] = {
        {"release: the default, the third never runs", false, {"first", "second"}, false},
        {"debug: the failure escapes", true, {"first", "second"}, true},
    };
    for (const ModeCase& test : cases) {
        calls.clear();
        Engine::Application::SetIsDebugBuild(test.debugBuild);
        System::Chain<System::Func<Template*>> factory;
        factory.Add([&] {
            calls.push_back("first");
            return &made;
        });
        // The return type is written out because a body that only throws would be deduced as void,
        // which does not fit a Func that returns Template*.
        factory.Add([&]() -> Template* {
            calls.push_back("second");
            throw std::runtime_error("no template");
        });
        factory.Add([&] {
            calls.push_back("third");
            return &made;
        });
        bool escaped = false;
        // Starts as a non-null pointer, so the null expected in release mode can only come from
        // the default that SafeInvoke returns, not from a result that was never assigned.
        Template* result = &made;
        try {
            result = SafeListenerExtensions::SafeInvoke(factory);
        } catch (const std::runtime_error& error) {
            escaped = true;
            EXPECT_STREQ(error.what(), "no template") << test.name;
        }
        EXPECT_EQ(escaped, test.escapes) << test.name;
        EXPECT_EQ(calls, test.expectedCalls) << test.name;
        if (!test.escapes) {
            EXPECT_EQ(result, nullptr) << test.name;
        }
    }
}

// Both functions receive 3 and 4: the first gives 7, which is dropped, and the second gives 12,
// which is returned.
TEST_F(SafeListenerExtensionsTest, FuncChainGivesTheLastResult) {
    System::Chain<System::Func<int, int, int>> chain;
    chain.Add([](int a, int b) { return a + b; });
    chain.Add([](int a, int b) { return a * b; });
    EXPECT_EQ(SafeListenerExtensions::SafeInvoke(chain, 3, 4), 12);
}

// The empty check comes before any call, so the debug flag has no influence and each return type
// gives its value-initialized default.
TEST_F(SafeListenerExtensionsTest, EmptyFuncChainCallsNothing) {
    for (bool debugBuild : {false, true}) {
        Engine::Application::SetIsDebugBuild(debugBuild);
        EXPECT_EQ(SafeListenerExtensions::SafeInvoke(System::Chain<System::Func<int>>()), 0);
        EXPECT_EQ(SafeListenerExtensions::SafeInvoke(System::Chain<System::Func<std::string, int>>(), 5), "");
        EXPECT_FALSE(
            SafeListenerExtensions::SafeInvoke(System::Chain<System::Func<bool, int, int, int>>(), 1, 2, 3));
    }
}

// The same listener is registered twice to show that each failure removes one registration. In
// release mode the chain a, b, a shrinks to a, b, then to a, then to nothing, while the snapshot
// still delivers all three calls.
TEST_F(SafeListenerExtensionsTest, CleanInvokeWithEveryListenerFailing) {
    const ModeCase cases[] = {
        {"release: all removed", false, {"a2", "b2", "a2"}, false},
        {"debug: the first escapes, nothing removed", true, {"a2"}, true},
    };
    for (const ModeCase& test : cases) {
        calls.clear();
        Engine::Application::SetIsDebugBuild(test.debugBuild);
        const System::Action<int> a = Listener("a", true);
        System::Chain<System::Action<int>> chain{a, Listener("b", true), a};
        // Kept for comparison, since the debug case must leave the chain equal to what it was
        // before the raise.
        const System::Chain<System::Action<int>> before = chain;
        System::Chain<System::Action<int>> result;
        bool escaped = false;
        try {
            result = SafeListenerExtensions::CleanInvoke(chain, 2);
        } catch (const System::InvalidOperationException&) {
            escaped = true;
        }
        EXPECT_EQ(escaped, test.escapes) << test.name;
        EXPECT_EQ(calls, test.expectedCalls) << test.name;
        // When the failure escapes, the assignment to result never happens, so only the owner's
        // chain is checked in that case.
        if (test.escapes) {
            EXPECT_EQ(chain, before) << test.name;
        } else {
            EXPECT_TRUE(chain.IsEmpty()) << test.name;
            EXPECT_TRUE(result.IsEmpty()) << test.name;
        }
    }
}

TEST_F(SafeListenerExtensionsTest, CleanInvokeChangesTheOwnersChainInPlace) {
    // A listener added during the raise stays, one removed during the raise stays removed, and only the
    // failing one is dropped.
    System::Chain<System::Action<int>> chain;
    // These registrations are held in variables because the test needs the same ones again, to
    // add, remove or compare them.
    const System::Action<int> late = Listener("late");
    const System::Action<int> removed = Listener("removed");
    const System::Action<int> failing = Listener("failing", true);
    // Changes the chain while it is being raised. That works because the loop walks a snapshot and
    // not the chain itself. It leaves no entry in the call log.
    chain.Add(System::Action<int>(
        [&](int) {
            chain.Add(late);
            chain.Remove(removed);
        },
        "changer"));
    chain.Add(failing);
    chain.Add(removed);
    const auto result = SafeListenerExtensions::CleanInvoke(chain, 3);
    // The snapshot was taken before the changes, so the removed listener is still called and the
    // late one is not. The chain goes from changer, failing, removed to changer, failing, late,
    // and then loses the failing one.
    EXPECT_EQ(calls, (Calls{"failing3", "removed3"}));
    EXPECT_EQ(result, chain);
    ASSERT_EQ(chain.Count(), 2u);
    EXPECT_EQ(chain.GetSnapshot()[0].MethodName(), "changer");
    EXPECT_EQ(chain.GetSnapshot()[1], late);
}

TEST_F(SafeListenerExtensionsTest, CleanInvokeOfAnEmptyChain) {
    System::Chain<System::Action<>> chain;
    EXPECT_TRUE(SafeListenerExtensions::CleanInvoke(chain).IsEmpty());
}

TEST_F(SafeListenerExtensionsTest, EveryArityPassesItsArguments) {
    std::string seen;
    System::Chain<System::Action<>> none{[&] { seen += "0;"; }};
    System::Chain<System::Action<std::string>> one{[&](const std::string& text) { seen += text + ";"; }};
    System::Chain<System::Action<std::string, std::string>> two{
        [&](const std::string& url, const std::string& answer) { seen += url + "," + answer + ";"; }};
    System::Chain<System::Action<int, float, bool>> three{[&](int count, float amount, bool flag) {
        seen += std::to_string(count + (flag ? 1 : 0)) + "," + std::to_string(static_cast<int>(amount)) + ";";
    }};
    SafeListenerExtensions::SafeInvoke(none);
    // The argument types come from the chain alone, so the literal converts to std::string instead
    // of clashing with the deduced type.
    SafeListenerExtensions::SafeInvoke(one, "text");
    SafeListenerExtensions::SafeInvoke(two, "url", "answer");
    // Gives "5,2;": the true flag adds 1 to 4, and the cast cuts 2.5 down to 2.
    SafeListenerExtensions::SafeInvoke(three, 4, 2.5f, true);
    SafeListenerExtensions::CleanInvoke(none);
    SafeListenerExtensions::CleanInvoke(one, "again");
    SafeListenerExtensions::CleanInvoke(two, "u", "a");
    SafeListenerExtensions::CleanInvoke(three, 1, 7.0f, false);
    EXPECT_EQ(seen, "0;text;url,answer;5,2;0;again;u,a;1,7;");
}

TEST_F(SafeListenerExtensionsTest, DebugFlagIsReadAtEachFailure) {
    // The first failure happens in a release build and is skipped; the second listener switches to a
    // debug build before failing, so its failure escapes.
    Engine::Application::SetIsDebugBuild(false);
    System::Chain<System::Action<int>> chain{Listener("a", true), System::Action<int>([&](int) {
                                                 Engine::Application::SetIsDebugBuild(true);
                                                 throw std::logic_error("now in debug");
                                             }),
                                             Listener("c")};
    EXPECT_THROW(SafeListenerExtensions::SafeInvoke(chain, 1), std::logic_error);
    // The second listener keeps no record of its call, and the third is never reached because the
    // exception has already left the raise.
    EXPECT_EQ(calls, (Calls{"a1"}));
}

// An int has no exception base class, so this passes only if the handler catches everything and
// the rethrow keeps the original type.
TEST_F(SafeListenerExtensionsTest, AnyThrownValueIsCaughtAndRethrownAsItIs) {
    System::Chain<System::Action<>> chain{[] { throw 42; }};
    Engine::Application::SetIsDebugBuild(false);
    SafeListenerExtensions::SafeInvoke(chain);
    Engine::Application::SetIsDebugBuild(true);
    EXPECT_THROW(SafeListenerExtensions::SafeInvoke(chain), int);
}

TEST_F(SafeListenerExtensionsTest, OnCatch) {
    const auto error = std::make_exception_ptr(System::KeyNotFoundException());
    Engine::Application::SetIsDebugBuild(false);
    SafeListenerExtensions::OnCatch(error);
    // In release mode OnCatch returns before it looks at the pointer, so a null one is ignored;
    // the same call in debug mode below throws.
    SafeListenerExtensions::OnCatch(nullptr);
    Engine::Application::SetIsDebugBuild(true);
    EXPECT_THROW(SafeListenerExtensions::OnCatch(error), System::KeyNotFoundException);
    EXPECT_THROW(SafeListenerExtensions::OnCatch(nullptr), System::NullReferenceException);
}

}  // namespace
