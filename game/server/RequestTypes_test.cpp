// Tables over all the request types: the operation each sends, its registered name, and what an answer
// that is not a JSON object does to the types that need one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultRequest.h"
#include "game/server/LeaderboardRequest.h"
#include "game/server/NickChangeRequest.h"
#include "game/server/SetAvatarRequest.h"
#include "game/server/SetRatingRequest.h"
#include "game/server/StatsRequest.h"
#include "game/server/SubmitResultRequest.h"
#include "game/server/UDIDRetrieveRequest.h"
#include "game/server/UserAchievementsRequest.h"
#include "game/server/UserProfileRequest.h"
#include "game/server/UserProfileRequestForOthers.h"
#include "game/server/testing/RequestTypeFixture.h"

namespace {

using RequestTypesTest = RequestTypeFixture;

// The id is joined in as it stands, so the expected URLs hold only while kUserId has no character
// that percent-encoding would change.
const std::string kIds =
    std::string("&udid=") + RequestTypeFixture::kUserId + "&nudid=" + RequestTypeFixture::kUserId;

// One row of the URL table. The factory returns the base pointer, which lets a single table hold
// unrelated request classes, and the arguments stand in the order of the operation's numbered
// items.
struct UrlCase {
    std::function<std::shared_ptr<DataRequest>()> make;
    std::vector<RequestArg> arguments;
    std::string typeName;
    std::string url;
};

// A plain function for each class, so a table row can name it without a lambda; every call makes a
// new request.
template <class R>
std::shared_ptr<DataRequest> Make() {
    return std::make_shared<R>();
}

// Each URL is written out in full, so a renamed field, a changed order or a lost encoding shows up
// as a difference. The ids follow every operation with a leading "&", which is why an operation
// without arguments gives "info.php?&udid=". In the nick "a b&c" the space becomes %20 and the
// ampersand %26, so the nick cannot begin a query field of its own; the UTF-8 nick is encoded byte
// by byte, and "|" becomes %7C.
TEST_F(RequestTypesTest, EachTypeSendsItsOperationWithItsArgumentsInOrder) {
    const std::string base = "https://game.example/en/";
    // The submit row passes seven arguments but expects eight filled fields, so the operation must
    // repeat an item or hold a literal; cds and tid are sent empty.
    const std::vector<UrlCase> cases = {
        {Make<GameInfoRequest>, {}, "GameInfoRequest", base + "info.php?" + kIds},
        {Make<StatsRequest>, {}, "StatsRequest", base + "stat.php?" + kIds},
        {Make<SubmitResultRequest>,
         {RequestArg("123"), RequestArg(57), RequestArg(57), RequestArg(12), RequestArg("PLANT"),
          RequestArg(12345.5), RequestArg(1)},
         "SubmitResultRequest",
         base +
             "submit.php?gameid=123&xp=57&classicscore=57&totalwords=12&longestword=PLANT&longestwordtime="
             "12345.5"
             "&levelcheck=1&gamemode=1&cds=&tid=" +
             kIds},
        {Make<UserProfileRequest>, {}, "UserProfileRequest", base + "getProfile.php?" + kIds},
        {Make<GameResultRequest>,
         {RequestArg("14523"), RequestArg(3)},
         "GameResultRequest",
         base + "resultv2.php?gameid=14523&gamemode=3" + kIds},
        {Make<LeaderboardRequest>,
         {RequestArg(0), RequestArg(0)},
         "LeaderboardRequest",
         base + "high.php?gamemode=0&timeframe=0" + kIds},
        {Make<LeaderboardRequest>,
         {RequestArg(2), RequestArg(1)},
         "LeaderboardRequest",
         base + "high.php?gamemode=2&timeframe=1" + kIds},
        {Make<SetRatingRequest>,
         {RequestArg(0.948)},
         "SetRatingRequest",
         base + "setRating.php?per=0.948" + kIds},
        {Make<SetAvatarRequest>,
         {RequestArg("12")},
         "SetAvatarRequest",
         base + "setAvatar.php?avatar=12" + kIds},
        {Make<NickChangeRequest>,
         {RequestArg("a b&c")},
         "NickChangeRequest",
         base + "udidsave.php?nick=a%20b%26c" + kIds},
        {Make<UDIDRetrieveRequest>,
         {RequestArg("\xC3\x87"
                     "A\xC4\x9E")},
         "UDIDRetrieveRequest",
         base + "getudid.php?nick=%C3%87A%C4%9E" + kIds},
        {Make<UserAchievementsRequest>,
         {RequestArg("1|0|3"), RequestArg("0|2")},
         "UserAchievementsRequest",
         base + "syncAchievements.php?ach=1%7C0%7C3&stats=0%7C2" + kIds},
    };
    for (const auto& c : cases) {
        // A new request for each row, so the second leaderboard row cannot depend on anything the
        // first one left behind.
        std::shared_ptr<DataRequest> request = c.make();
        EXPECT_EQ(c.typeName, request->TypeName());
        EXPECT_EQ("REQUEST/" + c.typeName, request->LogTag());
        // Compared as an optional, so a URL that could not be built fails this row with its type
        // name and the loop goes on to the next.
        EXPECT_EQ(std::optional<std::string>(c.url), request->Url(c.arguments)) << c.typeName;
    }
}

// The player asked about is set in a field and not passed as an argument. That id takes both
// places where the other requests send the player's own, so kIds must not appear in the result.
TEST_F(RequestTypesTest, AnotherPlayersProfileIsAskedForWithThatPlayersIdTwice) {
    auto request = std::make_shared<UserProfileRequestForOthers>();
    request->userID = "p-9f2c";
    EXPECT_EQ("UserProfileRequestForOthers", request->TypeName());
    EXPECT_EQ(std::optional<std::string>("https://game.example/en/getProfile.php?&udid=p-9f2c&nudid=p-9f2c"),
              request->Url({}));
}

// A 200 with an error page or a body cut short must not read as a record of defaults.
const std::vector<std::string> kNotAnObject = {
    "", "null", "57", "[]", "[{}]", "\"text\"", "<html><body>Bad gateway</body></html>", "{\"stats\":{\"tot",
};

// Runs one request type through every body in kNotAnObject and then through one valid body. The
// valid answer at the end proves that the earlier refusals came from the bodies and not from a
// request that never delivers. `writes` is a reference to the live record, so the caller must have
// started recording and emptied it beforehand. "{}" is enough for types that insist on no
// particular member.
template <class R>
void ExpectOnlyObjectsDelivered(const std::string& typeName, const std::vector<std::string>& writes,
                                const std::string& validBody = "{}") {
    for (const std::string& body : kNotAnObject) {
        // A new watcher for each body keeps the call count at zero before the answer, so one
        // failing body does not spoil the checks of the next.
        RequestTypeFixture::Watched<R> watched;
        EXPECT_FALSE(watched.Answer(body)) << typeName << ": " << body;
        EXPECT_EQ(0, *watched.calls) << typeName << ": " << body;
    }
    // Checked before the valid answer, which is allowed to store values and would hide what a
    // refused body had written.
    EXPECT_TRUE(writes.empty()) << typeName << " stored " << writes.size() << " values";
    RequestTypeFixture::Watched<R> watched;
    EXPECT_TRUE(watched.Answer(validBody)) << typeName;
    EXPECT_EQ(1, *watched.calls) << typeName;
}

TEST_F(RequestTypesTest, TypesThatNeedAnObjectRefuseAnyOtherBodyAndStoreNothing) {
    // Must come before the first answer, or the check for an empty `writes` would pass without
    // having watched anything.
    RecordWrites();
    ExpectOnlyObjectsDelivered<UserProfileRequest>(
        "UserProfileRequest", writes,
        R"({"nick":"A","xp":1,"level":1,"scoreType1":0,"scoreType2":0,"scoreType3":0,"rating":"1000.00",)"
        R"("avatar":0,"xpofnextlevel":100,"xpofcurrentlevel":0})");
    // The valid profile answer may have stored values; they have to go before the next type's
    // check that nothing was written.
    writes.clear();
    ExpectOnlyObjectsDelivered<SubmitResultRequest>(
        "SubmitResultRequest", writes, R"({"levelup":false,"level":1,"xp":5,"xpofnextlevel":100})");
    EXPECT_TRUE(ProfilePopup::UpdateNeeded);  // set by the last, valid answer only
    writes.clear();
    // No clearing from here on: a value stored by the valid answer of one of these types would
    // fail the check of the type after it.
    ExpectOnlyObjectsDelivered<GameInfoRequest>("GameInfoRequest", writes);
    ExpectOnlyObjectsDelivered<GameResultRequest>("GameResultRequest", writes);
    ExpectOnlyObjectsDelivered<LeaderboardRequest>("LeaderboardRequest", writes);
    ExpectOnlyObjectsDelivered<UDIDRetrieveRequest>("UDIDRetrieveRequest", writes);
    ExpectOnlyObjectsDelivered<UserProfileRequestForOthers>("UserProfileRequestForOthers", writes);
}

// Answers that are never read succeed on any body: the server's answer is all the caller waits for.
TEST_F(RequestTypesTest, UnreadAnswersSucceedOnAnyBody) {
    // The same bodies that the other types refuse, the empty one included, must each give success
    // and exactly one callback here.
    for (const std::string& body : kNotAnObject) {
        Watched<SetAvatarRequest> avatar;
        EXPECT_TRUE(avatar.Answer(body)) << body;
        EXPECT_EQ(1, *avatar.calls) << body;
        Watched<SetRatingRequest> rating;
        EXPECT_TRUE(rating.Answer(body)) << body;
        EXPECT_EQ(1, *rating.calls) << body;
    }
}

// A null in the answer must not become a null pointer in the caller's hands: null rows are
// dropped, and null stats are replaced by a default record.
TEST_F(RequestTypesTest, NullRowsAndStatsNeverReachTheCaller) {
    Watched<GameResultRequest> result;
    // Asserted and not just expected, since the lines below dereference what was delivered.
    ASSERT_TRUE(result.Answer(R"({"stats":null,"results":[null,{"nick":"ADA"},null]})"));
    ASSERT_TRUE((*result.delivered)->stats);
    // -1 is the rank of a stats record that no answer has filled, so a missing rank cannot be
    // taken for a real place.
    EXPECT_EQ(-1, (*result.delivered)->stats->myRank);
    // Two of the three rows are null, which leaves one; the size is asserted before the first row
    // is read.
    ASSERT_EQ(1u, (*result.delivered)->results.size());
    EXPECT_EQ("ADA", (*result.delivered)->results[0]->nick);

    Watched<LeaderboardRequest> board;
    // The score is JSON text and stays text, while the rank beside it is a number.
    ASSERT_TRUE(board.Answer(R"({"rank":3,"results":[null,{"nick":"BOB","score":"12"}]})"));
    EXPECT_EQ(3, (*board.delivered)->rank);
    ASSERT_EQ(1u, (*board.delivered)->results.size());
    EXPECT_EQ("12", (*board.delivered)->results[0]->score);
}

// The id must arrive character for character, with nothing trimmed or changed in case.
TEST_F(RequestTypesTest, AnOldAccountsIdIsDeliveredAsSent) {
    Watched<UDIDRetrieveRequest> found;
    ASSERT_TRUE(found.Answer(R"({"status":true,"udid":"0f8e2d1c-aaaa-4bbb-8ccc-123456789abc"})"));
    EXPECT_TRUE((*found.delivered)->status);
    EXPECT_EQ("0f8e2d1c-aaaa-4bbb-8ccc-123456789abc", (*found.delivered)->udid);
    Watched<UDIDRetrieveRequest> none;
    // "Not found" is still a successful answer and reaches the callback, so a caller has to look
    // at status before using the id.
    ASSERT_TRUE(none.Answer(R"({"status":false,"udid":""})"));
    EXPECT_FALSE((*none.delivered)->status);
}

}  // namespace
