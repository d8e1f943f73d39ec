#include "engine/Application.h"

#include <gtest/gtest.h>

namespace {

// The flag is process-wide: put back what was there.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = Engine::Application::IsDebugBuild(); }
    void TearDown() override { Engine::Application::SetIsDebugBuild(_saved); }

private:
    bool _saved = false;
};

TEST_F(ApplicationTest, StartsAsReleaseBuild) { EXPECT_FALSE(Engine::Application::IsDebugBuild()); }

TEST_F(ApplicationTest, DebugBuildFlagIsReadAtEachCall) {
    Engine::Application::SetIsDebugBuild(true);
    EXPECT_TRUE(Engine::Application::IsDebugBuild());
    Engine::Application::SetIsDebugBuild(false);
    EXPECT_FALSE(Engine::Application::IsDebugBuild());
}

}  // namespace
