/*
 * Drives the event and crash logs through their static calls and checks the outcome both as raw
 * file text and as records parsed back by RecordReader. The tests share the StandInTest fixture
 * for paths, file helpers and captured console lines, and the expected times hold only while the
 * clock reads 2026-03-04T05:06:07 UTC. The first tests pin the line format and the round trip. The
 * later ones cover the move at the size limit, a folder that cannot be written, a changed data
 * folder and a malformed line.
 */
#include "sdks/analytics/EventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/io/JsonLinesFile.h"
#include "runtime/Exception.h"
#include "sdks/analytics/CrashReporter.h"
#include "sdks/analytics/RecordReader.h"
#include "sdks/analytics/StandInTest.h"

namespace Sdks::Analytics {
namespace {

using EventLogTest = StandInTest;

TEST_F(EventLogTest, EachCallWritesOneLineInTheFixedFormat) {
    EventLog::SetConsent(ConsentType::AdUserData, ConsentStatus::Granted);
    EventLog::SetUserProperty("level", std::string("7"));
    // Clearing a property is logged as a line of its own with a null value, so a reader can tell
    // when it was cleared.
    EventLog::SetUserProperty("level", std::nullopt);
    EventLog::SetUserId("user-1");
    EventLog::LogEvent("app_open");
    // The name "n" appears twice with different types, which shows that parameters are neither
    // merged nor sorted. The quote and the line break in the last text must come out escaped, or
    // the record would spill onto a second line.
    const std::vector<Parameter> parameters{{"n", 7}, {"x", 1.0}, {"n", std::string("a\"b\nc")}};
    EventLog::LogEvent("score", parameters);
    const std::string time = "\"time\":\"2026-03-04T05:06:07.0000000Z\"";
    // Comparing the whole file pins the member order, the absence of spaces and the final line
    // break. It also requires 1.0 to be written as "1.0", since a bare "1" would look like an
    // integer.
    EXPECT_EQ(ReadFile(AnalyticsPath("events.jsonl")),
              "{" + time + ",\"kind\":\"consent\",\"type\":\"ad_user_data\",\"status\":\"granted\"}\n" + "{" +
                  time + ",\"kind\":\"user_property\",\"name\":\"level\",\"value\":\"7\"}\n" + "{" + time +
                  ",\"kind\":\"user_property\",\"name\":\"level\",\"value\":null}\n" + "{" + time +
                  ",\"kind\":\"user_id\",\"id\":\"user-1\"}\n" + "{" + time +
                  ",\"kind\":\"event\",\"name\":\"app_open\",\"params\":[]}\n" + "{" + time +
                  ",\"kind\":\"event\",\"name\":\"score\",\"params\":[{\"name\":\"n\",\"type\":\"int\","
                  "\"value\":7},"
                  "{\"name\":\"x\",\"type\":\"float\",\"value\":1.0},"
                  "{\"name\":\"n\",\"type\":\"text\",\"value\":\"a\\\"b\\nc\"}]}\n");
}

TEST_F(EventLogTest, ReaderGivesBackEveryKindWithItsTypes) {
    EventLog::SetConsent(ConsentType::AnalyticsStorage, ConsentStatus::Denied);
    EventLog::SetUserProperty("installation_id", std::string("abc"));
    EventLog::SetUserProperty("gone", std::nullopt);
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. If it passed
    // through a double on the way it would come back as 9007199254740992 and the comparison below
    // would fail.
    const std::vector<Parameter> parameters{{"big", std::int64_t{9007199254740993}},
                                            {"ratio", 0.1},
                                            {"tiny", 1e-300},
                                            {"nan", std::nan("")},
                                            {"bad", std::string("x\xff")}};
    EventLog::LogEvent(EventLog::kAdImpressionEvent, parameters);
    const std::vector<Record> records = RecordReader::Events();
    // This must stop the test on failure, because the lines below index the records up to 3.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, "consent");
    EXPECT_EQ(records[0].type, "analytics_storage");
    EXPECT_EQ(records[0].status, "denied");
    EXPECT_EQ(records[1].name, "installation_id");
    EXPECT_EQ(records[1].value, "abc");
    // A cleared property comes back as no value, which is distinct from an empty text.
    EXPECT_EQ(records[2].value, std::nullopt);
    const Record& event = records[3];
    EXPECT_EQ(event.kind, "event");
    EXPECT_EQ(event.name, "ad_impression");
    EXPECT_EQ(event.time, "2026-03-04T05:06:07.0000000Z");
    ASSERT_EQ(event.params.size(), 5u);
    EXPECT_EQ(event.params[0], (Parameter{"big", std::int64_t{9007199254740993}}));
    EXPECT_EQ(event.params[1], (Parameter{"ratio", 0.1}));
    EXPECT_EQ(event.params[2], (Parameter{"tiny", 1e-300}));
    // NaN is unequal to itself, so this parameter cannot be compared as a whole like its
    // neighbours; type and value are checked apart.
    EXPECT_EQ(event.params[3].TypeName(), "float");
    EXPECT_TRUE(std::isnan(std::get<double>(event.params[3].value)));  // not a JSON number: written as null
    EXPECT_EQ(event.params[4], (Parameter{"bad", std::string("x\xEF\xBF\xBD")}));  // invalid UTF-8 replaced
}

TEST_F(EventLogTest, CrashReporterWritesUserIdsAndExceptions) {
    CrashReporter::SetUserId("user-2");
    CrashReporter::RecordException(System::InvalidOperationException("broken state"));
    const std::vector<Record> records = RecordReader::Crashes();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "user_id");
    EXPECT_EQ(records[0].id, "user-2");
    EXPECT_EQ(records[1].kind, "exception");
    EXPECT_EQ(records[1].type, "System.InvalidOperationException");
    EXPECT_EQ(records[1].message, "broken state");
    // Searching backwards from position 0 makes this a prefix test, so further text may follow the
    // type and message.
    EXPECT_EQ(records[1].text.rfind("System.InvalidOperationException: broken state", 0), 0u)
        << records[1].text;
    // Crash records go to their own file, and even the user id set through CrashReporter leaves no
    // trace among the events.
    EXPECT_TRUE(RecordReader::Events().empty());
}

TEST_F(EventLogTest, FileMovesAsideAtTheLimitKeepingOneOldFile) {
    const std::vector<Parameter> bulk{{"blob", std::string(64 * 1024, 'z')}};
    const auto events = AnalyticsPath("events.jsonl");
    const auto old = AnalyticsPath("events.jsonl.1");
    int written = 0;
    while (!std::filesystem::exists(old)) {
        EventLog::LogEvent("bulk", bulk);
        ++written;
        // The cap of 200 writes, about 12.5 MiB of blobs, turns a file that never moves into a
        // failure instead of an endless loop.
        ASSERT_LT(written, 200);
    }
    EXPECT_LE(std::filesystem::file_size(old), Engine::JsonLinesFile::kRotationBytes);
    // A file may move only when the next line no longer fits. One line is 64 KiB of blob plus a
    // little JSON, so the old file must end within 70 KiB of the limit.
    EXPECT_GT(std::filesystem::file_size(old), Engine::JsonLinesFile::kRotationBytes - 70 * 1024);
    // The two files together must hold every record written, so the move loses and repeats none,
    // including the line that caused it.
    EXPECT_EQ(RecordReader::Read(old.string()).size() + RecordReader::Events().size(),
              static_cast<std::size_t>(written));
    // The second move replaces the first old file.
    EventLog::LogEvent("marker");
    // The file grows with each write until a move starts a new, shorter one, so the loop ends at
    // the first drop in size. The count carries on from the first loop, hence the higher cap.
    for (auto size = std::filesystem::file_size(events); std::filesystem::file_size(events) >= size;) {
        size = std::filesystem::file_size(events);
        EventLog::LogEvent("bulk", bulk);
        ASSERT_LT(++written, 400);
    }
    const auto isMarker = [](const Record& record) { return record.name == "marker"; };
    // The marker was written after the first move, so finding it in the old file proves that a
    // second move replaced that file's contents.
    EXPECT_TRUE(std::ranges::any_of(RecordReader::Read(old.string()), isMarker));
    EXPECT_FALSE(std::ranges::any_of(RecordReader::Events(), isMarker));
    EXPECT_FALSE(std::filesystem::exists(AnalyticsPath("events.jsonl.2")));
    EXPECT_LE(std::filesystem::file_size(events), Engine::JsonLinesFile::kRotationBytes);
}

TEST_F(EventLogTest, UnwritableFolderWarnsOnceAndNeverThrows) {
    // An ordinary file occupies the folder's name, so the folder cannot be created and both writes
    // below fail.
    WriteFile(_folder / "analytics", "a file where the folder should be");
    EXPECT_NO_THROW(EventLog::LogEvent("lost"));
    EXPECT_NO_THROW(EventLog::SetUserId("lost too"));
    EXPECT_EQ(_console.WarningLines().size(), 1u);
    std::filesystem::remove(_folder / "analytics");
    // Logging recovers by itself once the obstacle is gone. The two earlier records were dropped
    // rather than queued, so only this one is found.
    EventLog::LogEvent("kept");
    const std::vector<Record> records = RecordReader::Events();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "kept");
}

TEST_F(EventLogTest, LinesFollowTheDataFolderWhenItChanges) {
    EventLog::LogEvent("first");
    // This copy is needed because _folder is overwritten next; the test reads the first folder
    // through it and removes that folder itself.
    const std::filesystem::path firstFolder = _folder;
    _folder = _folder.string() + "_moved";
    Engine::Application::SetDataFolder(_folder.string());
    EventLog::LogEvent("second");
    const std::vector<Record> moved = RecordReader::Events();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].name, "second");
    const std::vector<Record> original =
        RecordReader::Read((firstFolder / "analytics" / "events.jsonl").string());
    ASSERT_EQ(original.size(), 1u);
    EXPECT_EQ(original[0].name, "first");
    std::filesystem::remove_all(firstFolder);
}

TEST_F(EventLogTest, ReaderNamesTheLineThatIsNotARecord) {
    // The first line is accepted although it has no name, because only time and kind are required.
    // The second fails because its time is a number.
    WriteFile(AnalyticsPath("events.jsonl"),
              "{\"time\":\"t\",\"kind\":\"event\",\"params\":[]}\n{\"time\":1}\n");
    try {
        RecordReader::Events();
        FAIL() << "no exception";
    } catch (const System::FormatException& error) {
        EXPECT_NE(error.Message().find("Line 2 of"), std::string::npos) << error.Message();
    }
    EXPECT_TRUE(RecordReader::Read((_folder / "absent.jsonl").string()).empty());
}

}  // namespace
}  // namespace Sdks::Analytics
