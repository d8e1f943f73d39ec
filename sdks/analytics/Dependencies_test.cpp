/*
 * Checks that the dependency check answers later with the status chosen at the call, that pending
 * answers outlive a scene load and a failing listener, and that the entry types can be found by
 * name. Time moves only through Frames, so each test decides when posted completions run.
 */
#include "sdks/analytics/Dependencies.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/routine/DelayedCalls.h"
#include "runtime/TypeInfo.h"
#include "sdks/analytics/Dispatcher.h"
#include "sdks/analytics/StandInTest.h"

namespace Sdks::Analytics {
namespace {

using DependenciesTest = StandInTest;

TEST_F(DependenciesTest, AnswersTheChosenStatusInALaterFrame) {
    const struct {
        DependencyStatus status;
        const char* name;
    } cases[] = {{DependencyStatus::Available, "Available"},
                 {DependencyStatus::NotInstalled, "NotInstalled"},
                 {DependencyStatus::UpdateRequired, "UpdateRequired"},
                 {DependencyStatus::Disabled, "Disabled"},
                 {DependencyStatus::Failed, "Failed"}};
    for (const auto& c : cases) {
        TestControl::SetDependencyStatus(c.status);
        // Left empty so that no answer yet differs from Available. The lambda holds a reference to
        // it, so the frame must run before this pass ends.
        std::optional<DependencyStatus> answer;
        Dependencies::CheckAndFix([&answer](DependencyStatus status) { answer = status; });
        TestControl::SetDependencyStatus(DependencyStatus::Available);  // chosen at the call
        EXPECT_FALSE(answer);
        // The count is 1 on every pass because the previous pass's completion has already run.
        EXPECT_EQ(TestControl::PendingCompletions(), 1);
        Frames(1);
        EXPECT_EQ(answer, c.status) << c.name;
        EXPECT_EQ(DependencyStatusName(c.status), c.name);
    }
}

TEST_F(DependenciesTest, CompletionsSurviveASceneLoadAndAThrowingOne) {
    Engine::SceneManager::RegisterScene("Other", [] {});
    int ran = 0;
    Dependencies::CheckAndFix([](DependencyStatus) { throw std::runtime_error("listener failed"); });
    // Posted behind the throwing one; it must still run, and the exception shows up as a single
    // console error line.
    Dependencies::CheckAndFix([&ran](DependencyStatus) { ++ran; });
    Engine::SceneManager::LoadScene("Other");
    Frames(1);  // the load happens at the end of this frame
    Frames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_FALSE(Engine::Object::FindObject<Engine::DelayedCalls>()) << "the dispatcher is hidden";
    Dependencies::CheckAndFix([&ran](DependencyStatus) { ++ran; });
    Engine::SceneManager::LoadScene("Empty");
    Frames(2);
    EXPECT_EQ(ran, 2);
}

TEST(StandInTypesTest, EntryTypesResolveByName) {
    // The lookup takes text, type name then module, so renaming a registration breaks this test
    // although everything still compiles.
    for (const char* name : {"Sdks.Analytics.RemoteConfig, Sdks.Analytics",
                             "Sdks.Analytics.Internal.Dispatcher, Sdks.Analytics"}) {
        EXPECT_NE(System::TypeInfo::GetType(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace Sdks::Analytics
