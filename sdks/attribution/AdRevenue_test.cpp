/*
 * Exercises writing and reading ad revenue against a real file in a fresh folder, with a fixed
 * clock and a captured console. Most tests write through AdRevenue and check through
 * AdRevenueReader; the first parses the raw text so that member order is checked without the
 * reader. The shared file object outlives each test, so it must be closed before its file is cut
 * or its folder removed.
 */
#include "sdks/attribution/AdRevenue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/io/JsonLinesFile.h"
#include "engine/testing/TestFolder.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"
#include "sdks/attribution/AdRevenueReader.h"

namespace Sdks::Attribution {
namespace {

using Params = AdRevenue::Params;

class AdRevenueTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("ad_revenue");
        // Reset comes before SetDataFolder so that the test folder is set on a fresh state.
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
    }
    void TearDown() override {
        AdRevenue::Close();
        Engine::Application::Reset();
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Built by hand and not taken from AdRevenue::FilePath, so the tests also pin where the file
    // lands.
    std::filesystem::path FilePath() const { return _folder / "attribution" / "ad_revenue.jsonl"; }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path _folder;
    // Holds the time still, which lets a test compare "time" with an exact text.
    System::ScopedClock _date{System::DateTime(2026, 3, 4, 5, 6, 7, System::DateTimeKind::Utc)};
    Engine::Console::Capture _console;
};

TEST_F(AdRevenueTest, WritesOneLineWithItsMembersInOrder) {
    AdRevenue::LogAdRevenue("StandIn Network", MediationNetwork::Max, 0.0125, "USD", {{"Country", "US"}});
    const std::string text = Read(FilePath());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    // The vector comparison fails on a missing, extra or misplaced member.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"time", "network", "mediation", "revenue", "currency", "params"}));
    EXPECT_EQ(line["time"], "2026-03-04T05:06:07.0000000Z");
    EXPECT_EQ(line["network"], "StandIn Network");
    EXPECT_EQ(line["mediation"], "max");
    EXPECT_EQ(line["revenue"], 0.0125);
    EXPECT_EQ(line["currency"], "USD");
    EXPECT_EQ(line["params"], nlohmann::ordered_json({{"Country", "US"}}));
}

TEST_F(AdRevenueTest, ReaderGivesBackEveryRecordInOrder) {
    EXPECT_TRUE(AdRevenueReader::Read().empty()) << "a missing file has no records";
    // The keys are out of alphabetical order on purpose: a sorting JSON object would give back "a"
    // before "z".
    AdRevenue::LogAdRevenue("A", MediationNetwork::Max, 1.5, "USD", {{"z", "1"}, {"a", "2"}});
    AdRevenue::LogAdRevenue("B", MediationNetwork::LevelPlay, 0.0, "EUR");
    const std::vector<AdRevenueRecord> records = AdRevenueReader::Read();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].network, "A");
    EXPECT_EQ(records[0].mediation, "max");
    EXPECT_EQ(records[0].revenue, 1.5);
    EXPECT_EQ(records[0].params, (Params{{"z", "1"}, {"a", "2"}})) << "parameters keep their order";
    EXPECT_EQ(records[1].mediation, "levelplay");
    EXPECT_EQ(records[1].currency, "EUR");
    EXPECT_TRUE(records[1].params.empty());
}

TEST_F(AdRevenueTest, BadRevenueIsRefusedWithAWarningAndNothingWritten) {
    // One value for each way to fail: below zero, not a number, and infinite.
    for (double revenue :
         {-0.01, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(revenue);
        const auto before = _console.WarningLines().size();
        EXPECT_NO_THROW(AdRevenue::LogAdRevenue("N", MediationNetwork::Max, revenue, "USD"));
        EXPECT_EQ(_console.WarningLines().size(), before + 1);
    }
    // Refusal happens before the file is touched, so not even an empty file may appear.
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(AdRevenueTest, TextThatIsNotUtf8IsReplacedNotThrown) {
    EXPECT_NO_THROW(
        AdRevenue::LogAdRevenue("bad\xff", MediationNetwork::Max, 1.0, "US\xc3", {{"k\xfe", "v\x80"}}));
    const std::vector<AdRevenueRecord> records = AdRevenueReader::Read();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].network.rfind("bad", 0), 0u);
    // The bad byte must have been replaced, while the readable start of the name survives.
    EXPECT_NE(records[0].network, "bad\xff");
    ASSERT_EQ(records[0].params.size(), 1u);
}

TEST_F(AdRevenueTest, RotatesAtTheLimitAndWarnsOnceWhenTheFolderIsBlocked) {
    // Each record holds 64 KiB of filler, so the size limit is reached after few writes.
    const Params big{{"blob", std::string(64 * 1024, 'x')}};
    int written = 0;
    while (!std::filesystem::exists(FilePath().string() + ".1")) {
        AdRevenue::LogAdRevenue("N", MediationNetwork::Max, 1.0, "USD", big);
        // Ends the loop if rotation never happens; 200 such records would be about 12.5 MiB.
        ASSERT_LT(++written, 200);
    }
    EXPECT_LE(std::filesystem::file_size(FilePath().string() + ".1"), Engine::JsonLinesFile::kRotationBytes);
    // The rotated and current files together must hold every written record, so rotation neither
    // loses nor splits a line.
    EXPECT_EQ(AdRevenueReader::Read(FilePath().string() + ".1").size() + AdRevenueReader::Read().size(),
              static_cast<std::size_t>(written));

    AdRevenue::Close();
    std::filesystem::remove_all(_folder / "attribution");
    // A plain file under the folder's name keeps the folder from being created again, so the next
    // appends fail.
    std::ofstream(_folder / "attribution") << "a file where the folder should be";
    EXPECT_NO_THROW(AdRevenue::LogAdRevenue("lost", MediationNetwork::Max, 1.0, "USD"));
    EXPECT_NO_THROW(AdRevenue::LogAdRevenue("lost", MediationNetwork::Max, 1.0, "USD"));
    // Two records are lost but only one warning appears, which also shows that the rotation above
    // raised none.
    EXPECT_EQ(_console.WarningLines().size(), 1u);
}

TEST_F(AdRevenueTest, ReaderNamesTheLineThatIsNotARecord) {
    AdRevenue::LogAdRevenue("N", MediationNetwork::Max, 1.0, "USD");
    AdRevenue::Close();
    // Each text trips a different check: parsing, a missing "network", a non-object, a revenue
    // given as text, and a parameter that is a number.
    for (const char* bad :
         {"not json", R"({"time":"t"})", R"([1,2])",
          R"({"time":"t","network":"n","mediation":"max","revenue":"1","currency":"USD","params":{}})",
          R"({"time":"t","network":"n","mediation":"max","revenue":1,"currency":"USD","params":{"a":1}})"}) {
        SCOPED_TRACE(bad);
        std::ofstream(FilePath(), std::ios::app) << bad << '\n';
        try {
            AdRevenueReader::Read();
            ADD_FAILURE() << "no FormatException";
        } catch (const System::FormatException& error) {
            EXPECT_NE(error.Message().find("ad_revenue.jsonl:2: "), std::string::npos) << error.Message();
        }
        AdRevenue::Close();
        // Cuts the file just after its first line break, leaving only the valid record for the
        // next round.
        std::filesystem::resize_file(FilePath(), Read(FilePath()).find('\n') + 1);
    }
}

}  // namespace
}  // namespace Sdks::Attribution
