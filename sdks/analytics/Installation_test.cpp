/*
 * Requests ids through the dispatcher and checks both the answer and the file left behind. Each
 * test goes through Request, which runs one frame to get the answer.
 */
#include "sdks/analytics/Installation.h"

#include <gtest/gtest.h>

#include <optional>

#include "runtime/Guid.h"
#include "sdks/analytics/StandInTest.h"

namespace Sdks::Analytics {
namespace {

class InstallationTest : public StandInTest {
protected:
    Installation::IdResult Request() {
        std::optional<Installation::IdResult> result;
        // The callback writes into a local variable, so it has to run in the one frame below,
        // before this function returns.
        Installation::RequestId([&result](const Installation::IdResult& answer) { result = answer; });
        EXPECT_FALSE(result) << "answered inside the call";
        Frames(1);
        EXPECT_TRUE(result);
        return result.value_or(Installation::IdResult{TaskStatus::Faulted, {}});
    }
};

TEST_F(InstallationTest, IdIsALowerCaseGuidKeptAcrossRestarts) {
    const Installation::IdResult first = Request();
    ASSERT_EQ(first.status, TaskStatus::Completed);
    System::Guid parsed;
    EXPECT_TRUE(System::Guid::TryParseExact(first.id, "D", parsed));
    EXPECT_EQ(parsed.ToString(), first.id);
    EXPECT_EQ(ReadFile(AnalyticsPath("installation_id")), first.id + "\n");
    // Resolve keeps no copy of the id in memory, so the second request can return the same id only
    // by reading the file.
    TestControl::Reset();
    EXPECT_EQ(Request().id, first.id);
}

TEST_F(InstallationTest, UnreadableFileGetsANewId) {
    const std::string upper = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    // The texts are a wrong shape, an empty file, a valid GUID in upper case and a file far longer
    // than an id.
    for (const std::string& text : {std::string("garbage"), std::string(""), upper, std::string(5000, '0')}) {
        WriteFile(AnalyticsPath("installation_id"), text);
        const Installation::IdResult result = Request();
        ASSERT_EQ(result.status, TaskStatus::Completed);
        EXPECT_EQ(result.id.size(), 36u);
        // The upper-case GUID must be replaced, not converted to lower case and reused.
        EXPECT_NE(result.id, "0f8fad5b-d9cb-469f-a165-70867728950e");
        EXPECT_EQ(ReadFile(AnalyticsPath("installation_id")), result.id + "\n");
    }
}

TEST_F(InstallationTest, FaultedAndCancelledOutcomesGiveNoId) {
    for (TaskStatus outcome : {TaskStatus::Faulted, TaskStatus::Cancelled}) {
        TestControl::SetInstallationIdOutcome(outcome);
        const Installation::IdResult result = Request();
        EXPECT_EQ(result.status, outcome);
        EXPECT_EQ(result.id, "");
        // Neither outcome reaches Resolve, so no file may appear as a side effect.
        EXPECT_FALSE(std::filesystem::exists(AnalyticsPath("installation_id")));
    }
}

}  // namespace
}  // namespace Sdks::Analytics
