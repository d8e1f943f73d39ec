/*
 * Checks which method name and declaring type System::Action and System::Func report, and how they
 * compare and call. The small types at the top supply the callables: member, const, virtual,
 * static and template functions, a free function and a class registered under another name.
 * Delegates are built through RT_METHOD and RT_STATIC or straight from a target and a function
 * pointer, and both forms must compare equal. SlotHandle brings its own way of reaching a target,
 * through a specialised WeakTargetTraits.
 */
#include "runtime/Delegate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/Action.h"
#include "runtime/DeclaringTypeName.h"
#include "runtime/Exception.h"
#include "runtime/Func.h"
#include "runtime/TypeBuilder.h"

namespace Game::Session {

struct Tracker {
    int pauses = 0;
    void OnPause(bool paused) { pauses += paused ? 1 : 0; }
    int Count() const { return pauses; }
    virtual void OnResume() {}
    virtual ~Tracker() = default;
    static void Init() {}
};

struct LateTracker : Tracker {
    void OnResume() override {}
};

template <class T>
struct Box {
    void Put(T) {}
};

void Reset() {}

// Registered with the type information under a platform name.
class Registered {
    RT_CLASS(Registered);

public:
    void Handle() {}
};

RT_DEFINE_TYPE(Registered, "Zorv.Game.RegisteredThing", "Tests.Delegates") {}

}  // namespace Game::Session

// A handle that pins its target without a lock(): the traits tell delegates how to use it.
struct SlotHandle {
    Game::Session::Tracker** slot;
};
template <>
struct System::WeakTargetTraits<SlotHandle> {
    // Reads the slot at the moment of the lock, so changing the pointer in the slot redirects or
    // empties a delegate that already holds the handle.
    static Game::Session::Tracker* Lock(const SlotHandle& handle) { return *handle.slot; }
};

namespace {

struct DelegateNameCase {
    const char* name;
    System::Action<bool> delegate;
    std::string_view method;
    std::string_view declaringType;
};

TEST(DelegateTest, RegistrationsKnowTheirNames) {
    using Game::Session::Tracker;
    Tracker tracker;
    Game::Session::LateTracker late;
    Tracker* lateAsBase = &late;
    // A lambda has no declaring type, so the expected text is empty, and its method name is a
    // fixed marker unless a name is passed beside it.
    const DelegateNameCase cases[] = {
        {"macro", RT_METHOD(&tracker, Tracker, OnPause), "OnPause", "Game.Session.Tracker"},
        {"constructor", {&tracker, &Tracker::OnPause}, "OnPause", "Game.Session.Tracker"},
        {"lambda", [](bool) {}, "<lambda>", ""},
        {"named lambda", {[](bool) {}, "OnFocus"}, "OnFocus", ""},
    };
    for (const DelegateNameCase& test : cases) {
        EXPECT_EQ(test.delegate.MethodName(), test.method) << test.name;
        EXPECT_EQ(test.delegate.DeclaringTypeName(), test.declaringType) << test.name;
    }

    // The object is a LateTracker, yet Tracker is expected: the names follow the class written in
    // the member pointer, not the override that a call would reach.
    const System::Action<> virtualMethod(lateAsBase, &Tracker::OnResume);
    EXPECT_EQ(virtualMethod.MethodName(), "OnResume");
    EXPECT_EQ(virtualMethod.DeclaringTypeName(), "Game.Session.Tracker");

    const System::Action<> staticMethod = RT_STATIC(Tracker, Init);
    EXPECT_EQ(staticMethod.MethodName(), "Init");
    EXPECT_EQ(staticMethod.DeclaringTypeName(), "Game.Session.Tracker");

    const System::Action<> freeFunction(&Game::Session::Reset);
    EXPECT_EQ(freeFunction.MethodName(), "Reset");
    // A free function has no class, so its enclosing namespace takes the place of the declaring
    // type.
    EXPECT_EQ(freeFunction.DeclaringTypeName(), "Game.Session");

    Game::Session::Box<int> box;
    const System::Action<int> templateMember(&box, &Game::Session::Box<int>::Put);
    EXPECT_EQ(templateMember.MethodName(), "Put");
    EXPECT_EQ(templateMember.DeclaringTypeName(), "Game.Session.Box<int>");
}

void LocalHelper() {}

TEST(DelegateTest, FunctionWithoutSymbolIsUnknown) {
    // The unnamed namespace gives LocalHelper internal linkage. Only the name is lost: the call
    // below must still work.
    const System::Action<> local(&LocalHelper);
    EXPECT_EQ(local.MethodName(), "<unknown>");
    local();
}

TEST(DelegateTest, StaticAndFreeFunctionsCompareEqualAcrossForms) {
    EXPECT_EQ(System::Action<>(RT_STATIC(Game::Session::Tracker, Init)),
              System::Action<>(&Game::Session::Tracker::Init));
}

TEST(DelegateTest, FuncFromConstMethodOnConstTarget) {
    Game::Session::Tracker tracker;
    tracker.pauses = 3;
    const Game::Session::Tracker* readOnly = &tracker;
    const System::Func<int> count = RT_METHOD(readOnly, Game::Session::Tracker, Count);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count, System::Func<int>(&tracker, &Game::Session::Tracker::Count));
}

TEST(DelegateTest, CustomWeakHandle) {
    Game::Session::Tracker tracker;
    Game::Session::Tracker* slot = &tracker;
    const System::Action<bool> action(SlotHandle{&slot}, &Game::Session::Tracker::OnPause);
    action(true);
    EXPECT_EQ(tracker.pauses, 1);
    // Equality looks at the target behind the handle, so a delegate built from the handle equals
    // one built from the plain pointer.
    EXPECT_EQ(action, System::Action<bool>(&tracker, &Game::Session::Tracker::OnPause));
    // Emptying the slot makes Lock return null, which the call must turn into an exception instead
    // of running OnPause on a null target.
    slot = nullptr;
    EXPECT_THROW(action(true), System::NullReferenceException);
}

TEST(DeclaringTypeNameTest, QualifiedCppNameWithDots) {
    EXPECT_EQ(System::DeclaringTypeNameOf(typeid(Game::Session::Tracker)), "Game.Session.Tracker");
    EXPECT_EQ(System::DeclaringTypeNameOf(typeid(Game::Session::Box<Game::Session::Tracker>)),
              "Game.Session.Box<Game.Session.Tracker>");
}

TEST(DeclaringTypeNameTest, RegisteredClassesShowTheirPlatformNames) {
    Game::Session::Registered registered;
    const System::Action<> handle = RT_METHOD(&registered, Game::Session::Registered, Handle);
    EXPECT_EQ(handle.DeclaringTypeName(), "Zorv.Game.RegisteredThing");
    EXPECT_EQ(handle.MethodName(), "Handle");
    EXPECT_EQ(System::DeclaringTypeNameOf(typeid(Game::Session::Tracker)), "Game.Session.Tracker");
}

}  // namespace
