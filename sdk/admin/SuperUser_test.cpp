#include "sdk/admin/SuperUser.h"

#include <gtest/gtest.h>

#include "sdk/core/Initializer.h"

namespace Zorv::Ostrel::Admin {
namespace {

using Core::Internal::Initializer;

class SuperUserTest : public ::testing::Test {
protected:
    void TearDown() override { Initializer::IsDebug = _savedDebug; }

    bool _savedDebug = Initializer::IsDebug;
};

TEST_F(SuperUserTest, ActiveExactlyInADebugBuildUntilTheAccessCodeExists) {
    Initializer::IsDebug = false;
    EXPECT_FALSE(SuperUser::IsActive());
    Initializer::IsDebug = true;
    EXPECT_TRUE(SuperUser::IsActive());
}

}  // namespace
}  // namespace Zorv::Ostrel::Admin
