#include "game/server/NickChangeRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/server/testing/RequestTypeFixture.h"

namespace {

using NickChangeRequestTest = RequestTypeFixture;

struct NickCase {
    std::string body;
    bool success;
};

// A taken name must reach the caller as false; only an answer that says nothing counts as a change.
TEST_F(NickChangeRequestTest, SuccessIsTheServersWordOrTrueWhenItSaysNothing) {
    const std::vector<NickCase> cases = {
        {R"({"success":false})", false},
        {R"({"success":true})", true},
        {R"({})", true},
        {R"({"status":false})", true},
        {"", true},
        {"OK", true},
        {"<html>taken</html>", true},
        {R"({"success":fal)", true},  // cut short: the member never arrived
    };
    for (const auto& c : cases) {
        Watched<NickChangeRequest> watched;
        ASSERT_TRUE(watched.Answer(c.body)) << c.body;
        ASSERT_EQ(1, *watched.calls) << c.body;
        EXPECT_EQ(c.success, (*watched.delivered)->success) << c.body;
    }
}

}  // namespace
