/*
 * Checks how the plain-text sync answer is split into two count lists, and that the success
 * callback fires a single time per request.
 */
#include "game/server/UserAchievementsRequest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/server/testing/RequestTypeFixture.h"

namespace {

using UserAchievementsRequestTest = RequestTypeFixture;

struct SyncCase {
    std::string body;
    bool delivered;
    std::vector<std::int32_t> achievements;
    std::vector<std::int32_t> stats;
};

TEST_F(UserAchievementsRequestTest, TheMergedCountsAreReadFromThePlainTextBody) {
    // A comma parts the lists and a bar parts the counts. "4|5" has no comma and gives empty
    // stats, but "4|5," promises a second list and fails. In "1,2,3" the third part is ignored.
    const std::vector<SyncCase> cases = {
        {"1|0|3,0|2", true, {1, 0, 3}, {0, 2}},
        {"4|5", true, {4, 5}, {}},
        {"4|5,", false, {}, {}},
        {"1,2,3", true, {1}, {2}},
        {"", false, {}, {}},
        {"<html><body>Bad gateway</body></html>", false, {}, {}},
        {"1|2|", false, {}, {}},
    };
    for (const auto& c : cases) {
        Watched<UserAchievementsRequest> watched;
        EXPECT_EQ(c.delivered, watched.Answer(c.body)) << c.body;
        // Must hold before going on, because the checks below dereference the delivered record.
        ASSERT_EQ(c.delivered ? 1 : 0, *watched.calls) << c.body;
        if (!c.delivered) continue;
        EXPECT_EQ(c.achievements, (*watched.delivered)->achievements) << c.body;
        EXPECT_EQ(c.stats, (*watched.delivered)->stats) << c.body;
    }
}

TEST_F(UserAchievementsRequestTest, OnSuccessRunsOnceEvenForASecondAnswer) {
    Watched<UserAchievementsRequest> watched;
    EXPECT_TRUE(watched.Answer("1|2,3"));
    // The second answer is still accepted, but the callback keeps the first record: {1, 2}, not
    // {4, 5}.
    EXPECT_TRUE(watched.Answer("4|5,6"));
    EXPECT_EQ(1, *watched.calls);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2}), (*watched.delivered)->achievements);
}

}  // namespace
