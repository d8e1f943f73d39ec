#include "sdk/ads/BottomArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/SceneManager.h"
#include "runtime/Exception.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization {
namespace {

// Writes "<name> <safe> <banner>" into a shared log, so one log shows values and order across listeners.
struct Heard {
    std::vector<std::string>* log;
    std::string name;
    void On(float safe, float banner) {
        log->push_back(name + " " + std::to_string(safe) + " " + std::to_string(banner));
    }
    BottomArea::Listener Listener() { return RT_METHOD(this, Heard, On); }
};

std::string Line(const std::string& name, float safe, float banner) {
    return name + " " + std::to_string(safe) + " " + std::to_string(banner);
}

class BottomAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::Reset();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        BottomArea::ResetForTests();
    }
    void TearDown() override {
        BottomArea::ResetForTests();
        Engine::SceneManager::Reset();
        Core::Log::ResetForTests();
    }
    static void LoadScene(const char* name) {
        Engine::SceneManager::LoadScene(name);
        Engine::SceneManager::PerformPendingLoad();
    }

    std::vector<std::string> log;
    Engine::Console::Capture _console;
};

TEST_F(BottomAreaTest, HeightsAreZeroWithoutAnAreaAndADeactivationCollapsesOnlyTheStrip) {
    EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
    EXPECT_EQ(0.0f, BottomArea::RelativeBannerHeight());
    EXPECT_FALSE(BottomArea::IsActive());

    BottomArea::SimulateActivationForTests(0.069f, 0.0205f);
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_EQ(0.069f, BottomArea::RelativeSafeHeight());
    EXPECT_EQ(0.0205f, BottomArea::RelativeBannerHeight());

    BottomArea::SimulateDeactivationForTests();
    EXPECT_FALSE(BottomArea::IsActive());
    EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
    EXPECT_EQ(0.0205f, BottomArea::RelativeBannerHeight());

    BottomArea::ResetForTests();
    EXPECT_EQ(0.0f, BottomArea::RelativeBannerHeight());
}

TEST_F(BottomAreaTest, OnlyTransitionsAreHeardPlainChainFirstAndADeactivationSaysZero) {
    Heard persistent{&log, "persistent"};
    Heard plain{&log, "plain"};
    // Registered persistent first: the plain chain is still raised first.
    BottomArea::AddPersistentListener(persistent.Listener());
    BottomArea::AddListener(plain.Listener());

    BottomArea::SimulateDeactivationForTests();  // already inactive
    EXPECT_TRUE(log.empty());
    BottomArea::SimulateActivationForTests(0.069f, 0.0205f);
    BottomArea::SimulateActivationForTests(0.5f, 0.5f);  // already active
    BottomArea::SimulateDeactivationForTests();
    BottomArea::SimulateDeactivationForTests();
    EXPECT_EQ(log,
              (std::vector<std::string>{Line("plain", 0.069f, 0.0205f), Line("persistent", 0.069f, 0.0205f),
                                        Line("plain", 0.0f, 0.0f), Line("persistent", 0.0f, 0.0f)}));
}

TEST_F(BottomAreaTest, RemovingTakesTheMostRecentEqualRegistrationFromItsOwnChainOnly) {
    Heard a{&log, "a"};
    Heard b{&log, "b"};
    BottomArea::AddListener(a.Listener());
    BottomArea::AddListener(b.Listener());
    BottomArea::AddListener(a.Listener());
    BottomArea::AddPersistentListener(a.Listener());
    BottomArea::AddPersistentListener(b.Listener());

    BottomArea::RemoveListener(a.Listener());            // the later plain "a"
    BottomArea::RemovePersistentListener(b.Listener());  // only the persistent "b"
    BottomArea::RemovePersistentListener(b.Listener());  // absent now: ignored
    Heard never{&log, "c"};
    BottomArea::RemoveListener(never.Listener());  // never added: ignored
    BottomArea::SimulateActivationForTests(0.25f, 0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("a", 0.25f, 0.125f), Line("b", 0.25f, 0.125f),
                                             Line("a", 0.25f, 0.125f)}));
}

TEST_F(BottomAreaTest, ASceneUnloadEmptiesOnlyThePlainChain) {
    Engine::SceneManager::RegisterScene("First", [] {});
    Engine::SceneManager::RegisterScene("Second", [] {});
    LoadScene("First");
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());

    LoadScene("Second");
    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("persistent", 0.1f, 0.05f)}));

    // A listener added in the new scene is heard until the next unload.
    log.clear();
    BottomArea::AddListener(plain.Listener());
    BottomArea::SimulateDeactivationForTests();
    EXPECT_EQ(log, (std::vector<std::string>{Line("plain", 0.0f, 0.0f), Line("persistent", 0.0f, 0.0f)}));
    log.clear();
    LoadScene("First");
    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("persistent", 0.1f, 0.05f)}));
}

TEST_F(BottomAreaTest, AThrowingListenerIsLoggedAndStopsNoOther) {
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    BottomArea::AddListener(BottomArea::Listener(
        [](float, float) { throw System::InvalidOperationException("no panel"); }, "Fit"));
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());

    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{Line("plain", 0.1f, 0.05f), Line("persistent", 0.1f, 0.05f)}));
    std::vector<std::string> broken;
    for (const std::string& line : _console.ErrorLines()) {
        if (line.find("OSTREL/DATA: Fit method is broken: ") == 0) broken.push_back(line);
    }
    ASSERT_EQ(1u, broken.size()) << ::testing::PrintToString(_console.ErrorLines());
    EXPECT_NE(std::string::npos, broken[0].find("no panel"));
}

TEST_F(BottomAreaTest, TriggerVisibilityChangedTellsOnlyThePlainChainOfNoStrip) {
    Heard plain{&log, "plain"};
    Heard persistent{&log, "persistent"};
    BottomArea::AddListener(plain.Listener());
    BottomArea::AddPersistentListener(persistent.Listener());
    BottomArea::SimulateActivationForTests(0.1f, 0.05f);
    log.clear();
    _console.Clear();

    BottomArea::TriggerVisibilityChanged();
    EXPECT_EQ(log, (std::vector<std::string>{Line("plain", 0.0f, 0.0f)}));
    EXPECT_EQ((std::vector<std::string>{"TriggerVisibilityChanged"}), _console.InfoLines());
    // The area itself is untouched.
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_EQ(0.1f, BottomArea::RelativeSafeHeight());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
