/*
 * Checks chains of delegates from registration to raise: which entry a removal takes, what a raise
 * calls and returns, and what happens when listeners change or destroy the chain under it. Many
 * tests bind methods of a local Recorder, raise the chain or call the delegate, and then compare
 * the recorded calls. Others cover the delegates themselves: equality, hashing, shared lambda
 * state, null ones and weak targets. The listeners hold references to locals of their test, so
 * those locals have to outlive the raise.
 */
#include "runtime/Chain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Action.h"
#include "runtime/Dictionary.h"
#include "runtime/Exception.h"
#include "runtime/Func.h"

namespace ChainTests {

// Records calls by name, so a test can read back which listeners a raise reached and in what order.
struct Recorder {
    std::vector<std::string> calls;

    void OnA() { calls.push_back("A"); }
    void OnB() { calls.push_back("B"); }
    void OnC() { calls.push_back("C"); }
    void OnValue(int value) { calls.push_back("value " + std::to_string(value)); }
};

using Names = std::vector<std::string>;

// The registrations' method names, in chain order.
template <class D>
Names NamesIn(const System::Chain<D>& chain) {
    // Each name is copied into a string of its own, so the result stays usable after the snapshot
    // is gone.
    Names names;
    for (const D& registration : chain.GetSnapshot()) names.emplace_back(registration.MethodName());
    return names;
}

TEST(ChainTest, AddAndRemoveFollowTheMulticastRules) {
    Recorder recorder;
    const System::Action<> a = RT_METHOD(&recorder, Recorder, OnA);
    const System::Action<> b = RT_METHOD(&recorder, Recorder, OnB);
    const System::Action<> c = RT_METHOD(&recorder, Recorder, OnC);
    struct Case {
        const char* name;
        std::vector<System::Action<>> start;
        System::Action<> removed;
        Names expected;
    };
    // In the first row the search runs from the end, so index 2 of {a, b, a} goes and OnA, OnB
    // remain; taking the first match would leave OnB, OnA. The null row finds no match because Add
    // keeps nulls out of the list.
    const Case cases[] = {
        {"most recent equal goes", {a, b, a}, a, {"OnA", "OnB"}},
        {"absent is ignored", {a, b}, c, {"OnA", "OnB"}},
        {"only one of two duplicates goes", {a, a}, a, {"OnA"}},
        {"last one leaves it empty", {b}, b, {}},
        {"null is ignored", {a}, System::Action<>(), {"OnA"}},
        {"from the middle", {a, b, c}, b, {"OnA", "OnC"}},
    };
    for (const Case& test : cases) {
        // A new chain for each row, so one row's removal cannot affect the next.
        System::Chain<System::Action<>> chain;
        for (const auto& registration : test.start) chain.Add(registration);
        chain.Remove(test.removed);
        EXPECT_EQ(NamesIn(chain), test.expected) << test.name;
        EXPECT_EQ(chain.Count(), test.expected.size()) << test.name;
        EXPECT_EQ(chain.IsEmpty(), test.expected.empty()) << test.name;
    }
}

TEST(ChainTest, AddingNullChangesNothing) {
    System::Chain<System::Action<>> chain;
    chain.Add(System::Action<>());
    chain.Add(nullptr);
    EXPECT_TRUE(chain.IsEmpty());
    // With a count of zero Invoke returns before it reads the list pointer, which is still null
    // here.
    chain.Invoke();
}

// Equality comes from the target object and method, or for a lambda from the stored callable that
// copies share. Wrapping the same lambda a second time therefore gives a different identity, even
// though it captures nothing.
TEST(ChainTest, IdentityOfDelegates) {
    Recorder first;
    Recorder second;
    auto lambda = [] {};
    const System::Action<> fromLambda(lambda);
    const System::Action<> copyOfLambda = fromLambda;
    struct Case {
        const char* name;
        System::Action<> left;
        System::Action<> right;
        bool equal;
    };
    const Case cases[] = {
        {"same object, same method", {&first, &Recorder::OnA}, {&first, &Recorder::OnA}, true},
        {"two objects, same method", {&first, &Recorder::OnA}, {&second, &Recorder::OnA}, false},
        {"same object, two methods", {&first, &Recorder::OnA}, {&first, &Recorder::OnB}, false},
        {"macro and constructor agree", RT_METHOD(&first, Recorder, OnA), {&first, &Recorder::OnA}, true},
        {"a lambda and its copy", fromLambda, copyOfLambda, true},
        {"two delegates of one lambda", fromLambda, System::Action<>(lambda), false},
        {"two like lambdas", System::Action<>([] {}), System::Action<>([] {}), false},
        {"two nulls", {}, nullptr, true},
        {"null and a method", {}, {&first, &Recorder::OnA}, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.left == test.right, test.equal) << test.name;
        // Equal delegates must hash alike, or a hashed lookup would miss them. Unequal ones may
        // collide, so nothing is asked of their hashes.
        if (test.equal) {
            EXPECT_EQ(std::hash<System::Action<>>()(test.left), std::hash<System::Action<>>()(test.right))
                << test.name;
        }
    }
}

// Twice and Thrice have the same signature, so only the function itself can tell their delegates
// apart.
int Twice(int value) { return 2 * value; }
int Thrice(int value) { return 3 * value; }

TEST(ChainTest, FreeFunctionsCompareByFunction) {
    using IntFunc = System::Func<int, int>;
    EXPECT_EQ(IntFunc(&Twice), IntFunc(&Twice));
    EXPECT_FALSE(IntFunc(&Twice) == IntFunc(&Thrice));
    EXPECT_EQ(IntFunc(&Thrice)(5), 15);
}

TEST(ChainTest, ActionAsMapKey) {
    Recorder first;
    Recorder second;
    System::Dictionary<System::Action<>, int> counts;
    // An absent key leaves the count at zero, so its first bump stores 1.
    const auto bump = [&counts](const System::Action<>& key) {
        int count = 0;
        counts.TryGetValue(key, count);
        counts.Set(key, count + 1);
    };
    // The constructor and the macro give equal keys, so these two bumps share one entry and bring
    // it to 2. The next two differ in object or in method and add an entry each: four bumps, three
    // keys.
    bump(System::Action<>(&first, &Recorder::OnA));
    bump(RT_METHOD(&first, Recorder, OnA));
    bump(System::Action<>(&second, &Recorder::OnA));
    bump(System::Action<>(&first, &Recorder::OnB));
    EXPECT_EQ(counts.Count(), 3);
    EXPECT_EQ(counts.Get(System::Action<>(&first, &Recorder::OnA)), 2);
}

// The two registrations are equal but made in different ways. Both stay in the chain, so one raise
// with 7 records the value twice.
TEST(ChainTest, InvokeCallsInOrderWithTheSameArguments) {
    Recorder recorder;
    System::Chain<System::Action<int>> chain;
    chain.Add({&recorder, &Recorder::OnValue});
    chain.Add(RT_METHOD(&recorder, Recorder, OnValue));
    chain.Invoke(7);
    EXPECT_EQ(recorder.calls, (Names{"value 7", "value 7"}));
}

TEST(ChainTest, ListenerCannotChangeWhatTheNextOneReceives) {
    // The raise takes its arguments once: the source changing mid-raise (here: destroyed and replaced)
    // does not reach the later listeners.
    std::string source = "first value, long enough to live on the heap";
    std::vector<std::string> received;
    System::Chain<System::Action<std::string>> chain;
    chain.Add([&](const std::string& value) {
        received.push_back(value);
        source = "changed";
        // Asks the string to give up its long heap buffer, so a later listener that still read
        // from source could not find the first text there by luck.
        source.shrink_to_fit();
    });
    // Taking the value by copy lets this listener move from its own string.
    chain.Add([&](std::string value) { received.push_back(std::move(value)); });
    chain.Invoke(source);
    EXPECT_EQ(received, (Names{"first value, long enough to live on the heap",
                               "first value, long enough to live on the heap"}));
}

TEST(ChainTest, FirstExceptionPropagatesAndStopsTheRaise) {
    Recorder recorder;
    System::Chain<System::Action<>> chain;
    chain.Add(RT_METHOD(&recorder, Recorder, OnA));
    // The second of three listeners throws: A has already run, C is not reached, and the exception
    // comes out of Invoke unchanged.
    chain.Add([] { throw System::InvalidOperationException("boom"); });
    chain.Add(RT_METHOD(&recorder, Recorder, OnC));
    EXPECT_THROW(chain.Invoke(), System::InvalidOperationException);
    EXPECT_EQ(recorder.calls, (Names{"A"}));
}

TEST(ChainTest, FuncChainReturnsTheLastResult) {
    System::Chain<System::Func<int, int>> chain;
    // An empty chain has no last result, so the return is a value-initialized int.
    EXPECT_EQ(chain.Invoke(4), 0);
    std::vector<int> seen;
    chain.Add([&](int value) {
        seen.push_back(value);
        return value + 1;
    });
    chain.Add(&Thrice);
    // The first listener returns 5, which is dropped; Thrice is last and its 3 * 4 = 12 comes
    // back.
    EXPECT_EQ(chain.Invoke(4), 12);
    // Shows that the first listener did run with the original 4, although its result was not used.
    EXPECT_EQ(seen, (std::vector<int>{4}));

    System::Chain<System::Func<std::string>> texts;
    EXPECT_EQ(texts.Invoke(), "");
}

// Remove and Add install new lists while the running raise keeps to the one it pinned. The first
// raise thus still calls c, which has just been removed, and skips a, which has just been added.
TEST(ChainTest, ChangesDuringARaiseWaitForTheNextRaise) {
    Recorder recorder;
    System::Chain<System::Action<>> chain;
    const System::Action<> a = RT_METHOD(&recorder, Recorder, OnA);
    const System::Action<> c = RT_METHOD(&recorder, Recorder, OnC);
    chain.Add([&] {
        recorder.calls.push_back("changer");
        chain.Remove(c);
        chain.Add(a);
    });
    chain.Add(c);
    chain.Invoke();
    EXPECT_EQ(recorder.calls, (Names{"changer", "C"}));
    recorder.calls.clear();
    // The chain is now {changer, a}. During this raise the changer finds no c to remove and
    // appends a second a, which again has to wait, so A is recorded once and not twice.
    chain.Invoke();
    EXPECT_EQ(recorder.calls, (Names{"changer", "A"}));
}

TEST(ChainTest, SnapshotIsUntouchedByLaterChanges) {
    Recorder recorder;
    System::Chain<System::Action<>> chain{RT_METHOD(&recorder, Recorder, OnA),
                                          RT_METHOD(&recorder, Recorder, OnB)};
    // Holds its own reference to the two-entry list. The Remove and Add below build other lists,
    // so A and B can still be called from here while the chain goes on to B and C.
    const auto snapshot = chain.GetSnapshot();
    chain.Remove(RT_METHOD(&recorder, Recorder, OnA));
    chain.Add(RT_METHOD(&recorder, Recorder, OnC));
    ASSERT_EQ(snapshot.Count(), 2u);
    for (const auto& registration : snapshot) registration();
    EXPECT_EQ(recorder.calls, (Names{"A", "B"}));
    EXPECT_EQ(NamesIn(chain), (Names{"OnB", "OnC"}));
}

TEST(ChainTest, ChainsAreValues) {
    Recorder recorder;
    System::Chain<System::Action<>> original{RT_METHOD(&recorder, Recorder, OnA)};
    System::Chain<System::Action<>> copy = original;
    // Both chains point at one list until this Add, which gives the copy a new list of two and
    // leaves the original at one.
    copy.Add(RT_METHOD(&recorder, Recorder, OnB));
    EXPECT_EQ(original.Count(), 1u);
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_FALSE(original == copy);
    copy.Remove(RT_METHOD(&recorder, Recorder, OnB));
    // The two lists are separate arrays by now; the comparison goes entry by entry, so they are
    // equal again.
    EXPECT_EQ(original, copy);

    // The move has to clear the count along with the pointer: a count of 1 left over a null list
    // would make the Invoke below read through null.
    System::Chain<System::Action<>> moved = std::move(copy);
    EXPECT_EQ(moved.Count(), 1u);
    EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from chain is empty
    copy.Invoke();
}

// The first listener destroys the chain that is calling it. Invoke has copied the count and pinned
// the list in locals beforehand, so both the running lambda and the second listener stay alive
// until the raise ends.
TEST(ChainTest, OwnerDestroyedDuringARaiseFinishesTheRaise) {
    Recorder recorder;
    auto owner = std::make_unique<System::Chain<System::Action<>>>();
    owner->Add([&] { owner.reset(); });
    // The 64-character capture is meant to need heap storage, so that this listener depends on
    // state that would be freed with the list if nothing pinned it.
    owner->Add([&, tag = std::string(64, 'x')] { recorder.calls.push_back(tag.substr(0, 1)); });
    owner->Invoke();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(recorder.calls, (Names{"x"}));
}

// A copied delegate refers to the same closure, so the count goes on from 1 to 2 across the two;
// with separate closures both calls would return 1.
TEST(ChainTest, LambdaStateIsSharedByCopies) {
    System::Func<int> counter([count = 0]() mutable { return ++count; });
    System::Func<int> copy = counter;
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(copy(), 2);
}

TEST(ChainTest, NullDelegateThrowsNullReference) {
    System::Action<int> empty;
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_THROW(empty(1), System::NullReferenceException);

    System::Action<> lambda([] {});
    System::Action<> moved = std::move(lambda);
    EXPECT_TRUE(lambda.IsNull());  // NOLINT(bugprone-use-after-move): moved-from delegates are null
    EXPECT_THROW(lambda(), System::NullReferenceException);
    // The callable went along with the move, so the new owner can be called without an exception.
    moved();
}

// A null target is refused while the delegate is being built, before it could be added to a chain
// and fail in the middle of a raise.
TEST(ChainTest, InstanceMethodNeedsATarget) {
    Recorder* missing = nullptr;
    EXPECT_THROW(System::Action<>(missing, &Recorder::OnA), System::ArgumentException);
    EXPECT_THROW(System::Action<>(RT_METHOD(missing, Recorder, OnA)), System::ArgumentException);
}

TEST(ChainTest, WeakTargetGoneThrowsNullReference) {
    auto recorder = std::make_shared<Recorder>();
    const std::weak_ptr<Recorder> weak = recorder;
    const System::Action<> viaConstructor(weak, &Recorder::OnA);
    const System::Action<> viaMacro = RT_METHOD(weak, Recorder, OnB);
    // Equality looks at the target object and not at how it is held: a delegate with a weak target
    // equals one built from the raw pointer.
    EXPECT_EQ(viaConstructor, System::Action<>(recorder.get(), &Recorder::OnA));
    EXPECT_EQ(viaMacro.MethodName(), "OnB");

    viaConstructor();
    viaMacro();
    EXPECT_EQ(recorder->calls, (Names{"A", "B"}));

    // Drops the last strong reference. The delegates hold the recorder weakly and do not keep it
    // alive, so calls that worked a moment ago now throw.
    recorder.reset();
    EXPECT_THROW(viaConstructor(), System::NullReferenceException);
    EXPECT_THROW(viaMacro(), System::NullReferenceException);
}

TEST(ChainTest, WeakTargetStaysAliveDuringItsCall) {
    struct SelfReleasing {
        std::shared_ptr<SelfReleasing>* owner = nullptr;
        bool finished = false;
        void Run() {
            owner->reset();   // the last owner lets go while this call runs
            finished = true;  // must still be safe: the delegate pinned the target
        }
    };
    auto target = std::make_shared<SelfReleasing>();
    // The object points back at the test's own shared_ptr, the only strong owner outside a call,
    // so that Run can release it from within.
    target->owner = &target;
    System::Action<> action(std::weak_ptr<SelfReleasing>(target), &SelfReleasing::Run);
    // The delegate must hold a strong reference for the whole call; otherwise the reset in Run
    // would destroy the object before it writes to its own member.
    action();
    EXPECT_EQ(target, nullptr);
}

}  // namespace ChainTests
