/*
 * Feeds raw bodies to a StatsRequest and checks acceptance, callback count and the number
 * delivered. A refused body must never reach the callback, yet it stays readable in `rawResponse`.
 */
#include "game/server/StatsRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/server/testing/RequestTypeFixture.h"

namespace {

using StatsRequestTest = RequestTypeFixture;

struct CountCase {
    std::string body;
    bool delivered;
    int userCount;
};

TEST_F(StatsRequestTest, TheCountIsReadFromThePlainTextBody) {
    // Blanks around the number are allowed, and 0 is a real count. 2147483648 is one above the
    // largest int32, so it is refused, not wrapped.
    const std::vector<CountCase> cases = {
        {" 57 ", true, 57},
        {"0", true, 0},
        {"57\n", true, 57},
        {"abc", false, 0},
        {"", false, 0},
        {"<html>500</html>", false, 0},
        {"{\"userCount\":5}", false, 0},  // an object is no plain count
        {"2147483648", false, 0},
    };
    for (const auto& c : cases) {
        Watched<StatsRequest> watched;
        EXPECT_EQ(c.delivered, watched.Answer(c.body)) << c.body;
        EXPECT_EQ(c.delivered ? 1 : 0, *watched.calls) << c.body;
        if (c.delivered) {
            EXPECT_EQ(c.userCount, (*watched.delivered)->userCount) << c.body;
        }
        EXPECT_EQ(c.body, watched.request->rawResponse);
    }
}

}  // namespace
