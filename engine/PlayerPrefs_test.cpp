/*
 * Exercises the preference store through its static interface, against real SQLite files in a
 * temporary folder. The fixture opens the store there before a test and closes it afterwards;
 * tests that prepare the file themselves close the store first and open it again. Reads are served
 * from memory, so a test that asks what reached the file has to reopen the store before reading.
 * Console::Capture collects what an open reports and is created before that open. The store, its
 * write observer and the data folder setting belong to the whole process, so tests must not leave
 * them changed.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/testing/ReadOnlyFolder.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the test name
        // keeps tests within one process apart.
        _folder =
            fs::temp_directory_path() / ("prefs_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run that died may carry the same
        // name; its old values would otherwise be loaded.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        PlayerPrefs::Open(_folder.string());
    }
    void TearDown() override {
        // Observers set by tests capture local variables by reference, so none may stay installed
        // after the test body has ended.
        PlayerPrefs::SetWriteObserver({});
        // The connection has to be closed before its files are deleted, and the store lives in a
        // global that would otherwise carry over into the next test.
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    // Drops the values held in memory and loads them again from the file. Without this step a
    // getter would only show that the map was updated, not that the row was written.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(_folder.string());
    }

    // Gives bare file names, not paths, in whatever order the directory yields them. Comparing the
    // whole vector is therefore only meaningful when at most one file is expected.
    std::vector<fs::path> FilesInFolder() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(_folder)) files.push_back(entry.path().filename());
        return files;
    }

    fs::path _folder;
};

TEST_F(PlayerPrefsTest, ValuesSurviveReopening) {
    PlayerPrefs::SetInt("count", -7);
    PlayerPrefs::SetInt("max", std::numeric_limits<std::int32_t>::max());
    // The column holds a double, and widening 0.1f to double and narrowing it again gives the same
    // float, so the check below can ask for exact equality.
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    // NaN is written as NULL with the float type code, and that code is what turns the NULL back
    // into NaN on loading.
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetString("name", "Zoë \xF0\x9F\x98\x80");
    PlayerPrefs::SetString("empty", "");
    // The length 3 is given because construction from a bare literal would stop at the zero byte
    // and store only "a".
    PlayerPrefs::SetString("binary", std::string("a\0b", 3));
    PlayerPrefs::SetInt("replaced", 1);
    // The second write to the key takes the upsert's conflict branch, which updates the existing
    // row instead of failing on the primary key.
    PlayerPrefs::SetInt("replaced", 2);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -7);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // The default is an ordinary number, so a lost or wrongly typed entry would give 1.0 and fail
    // here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \xF0\x9F\x98\x80");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetString("binary"), std::string("a\0b", 3));
    EXPECT_EQ(PlayerPrefs::GetInt("replaced"), 2);
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneTypeAndOtherTypesReadAsDefault) {
    PlayerPrefs::SetInt("k", 5);
    // The entry exists but holds an int, so the typed lookup yields null and the caller's 1.5
    // comes back; the 5 is not converted.
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    PlayerPrefs::SetString("k", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    PlayerPrefs::SetFloat("k", 2.5f);
    // The key has now been int, text and float in turn. Reloading shows that the type column was
    // replaced together with the value, since an old type code would make the float unreadable.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    // Absent keys give the defaults, and the defaults' defaults are zero and empty.
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
}

TEST_F(PlayerPrefsTest, KeysAndValuesHoldingSqlAreStoredAsText) {
    // Quotes, comment marks and a placeholder name would each change a statement built by joining
    // strings. They stay plain text because the store binds keys and values as parameters.
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "x'); DROP TABLE prefs; --", "a' OR '1'='1", "?1", "",
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        PlayerPrefs::SetString(keys[i], keys[i] + "'; DELETE FROM prefs; --");
        // The added "#" gives the number a key of its own; under the same key it would replace the
        // text just written.
        PlayerPrefs::SetInt(keys[i] + "#", static_cast<int>(i));
    }
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(PlayerPrefs::GetString(keys[i]), keys[i] + "'; DELETE FROM prefs; --") << keys[i];
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i] + "#", -1), static_cast<int>(i)) << keys[i];
    }
    // Pasted into the DELETE, this key would make the condition true for every row. The keys still
    // present after reopening show that it matched only itself.
    PlayerPrefs::DeleteKey("a' OR '1'='1");
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a' OR '1'='1"));
    EXPECT_TRUE(PlayerPrefs::HasKey("it's"));
    EXPECT_TRUE(PlayerPrefs::HasKey("x'); DROP TABLE prefs; --"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.0f);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("b");
    // A key that is not in memory returns early without running a statement, so deleting it is not
    // an error.
    PlayerPrefs::DeleteKey("never there");
    Reopen();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    // Checked before reopening to see the map cleared, and again afterwards to see the rows gone
    // from the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    PlayerPrefs::SetInt("after", 4);
    PlayerPrefs::Save();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 4);
}

TEST_F(PlayerPrefsTest, FileUsesWriteAheadLogInTheFolder) {
    EXPECT_EQ(PlayerPrefs::FilePath(), (_folder / "prefs.sqlite").string());
    // A second connection of the test's own, beside the store's open one. WAL mode is recorded in
    // the database file, so this connection reports it without having set it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(PlayerPrefs::FilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement, so it is compared before sqlite3_finalize releases it.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A value the call returned for is on disk even when the process dies at once after it.
TEST_F(PlayerPrefsTest, WriteSurvivesAKilledProcess) {
    PlayerPrefs::SetInt("before", 1);
    // SQLite connections must not cross a fork: the child opens its own.
    PlayerPrefs::Close();
    // SIGKILL lets no destructor or SQLite shutdown run in the child, so its writes have to be
    // found in whatever files it left, including a log that was not folded into the main file.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::Open(_folder.string());
        PlayerPrefs::SetInt("score", 4242);
        PlayerPrefs::SetString("name", "kept");
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);  // not reached
    }
    int status = 0;
    // The child must be gone before the parent opens the store, or the two would be using the file
    // at once.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by signal shows that the child got as far as its kill. An uncaught exception from a
    // write would abort with a different signal, which the next check tells apart.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    Console::Capture capture;
    PlayerPrefs::Open(_folder.string());
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 4242);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
    // Picking up the log left by the killed process must not be mistaken for damage, which would
    // set the file aside and report an error.
    EXPECT_TRUE(capture.ErrorLines().empty());
}

TEST_F(PlayerPrefsTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
    };
    std::string header = "SQLite format 3";
    // SQLite's file signature is 16 bytes: the 15 characters above and this zero byte. With it the
    // second case looks like a database at the start, and the 200 bytes after it make the rest
    // nonsense.
    header.push_back('\0');
    const Case cases[] = {
        {"text", "these are not the preferences you are looking for\n"},
        {"header only", header + std::string(200, '\x7f')},
        {"foreign table", ""},  // filled below through SQLite
    };
    for (const Case& c : cases) {
        PlayerPrefs::Close();
        // Clears the journal files and the set-aside file of the previous case too, so the search
        // below can only find this case's own.
        for (const auto& entry : fs::directory_iterator(_folder)) fs::remove_all(entry.path());
        const fs::path file = _folder / "prefs.sqlite";
        // A sound database that passes the integrity check but has other columns. CREATE TABLE IF
        // NOT EXISTS leaves the table alone, and preparing the SELECT of key, type and value then
        // fails, which the store treats as damage.
        if (std::string(c.name) == "foreign table") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(
                sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, other BLOB)", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        } else {
            // The temporary stream is closed at the end of this statement, so the bytes are in the
            // file before its size is taken.
            std::ofstream(file, std::ios::binary) << c.content;
        }
        const auto originalSize = fs::file_size(file);

        Console::Capture capture;
        ASSERT_NO_THROW(PlayerPrefs::Open(_folder.string())) << c.name;
        ASSERT_EQ(capture.ErrorLines().size(), 1u) << c.name;
        EXPECT_NE(capture.ErrorLines()[0].find("damaged"), std::string::npos) << capture.ErrorLines()[0];
        EXPECT_FALSE(PlayerPrefs::HasKey("anything"));

        // The damaged file is kept, whole, under a stamped name beside the new one.
        fs::path setAside;
        for (const fs::path& name : FilesInFolder()) {
            // The prefix passes over the new store, and the other tests pass over journal files
            // moved along with the damaged one, leaving the damaged database itself.
            if (name.string().rfind("prefs.sqlite.damaged-", 0) == 0 && name.extension() != ".sqlite-wal" &&
                name.string().find("-wal") == std::string::npos &&
                name.string().find("-shm") == std::string::npos) {
                setAside = _folder / name;
            }
        }
        // Has to stop the test here, because asking for the size of an empty path below would
        // throw.
        ASSERT_FALSE(setAside.empty()) << c.name;
        EXPECT_EQ(fs::file_size(setAside), originalSize) << c.name;
        EXPECT_NE(capture.ErrorLines()[0].find(setAside.string()), std::string::npos)
            << capture.ErrorLines()[0];

        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::Close();
        PlayerPrefs::Open(_folder.string());
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1) << c.name;
        // The same capture has watched the second open, so a count still at one means the
        // replacement store was accepted as sound.
        EXPECT_EQ(capture.ErrorLines().size(), 1u) << c.name;
    }
}

// The stamp has a resolution of one second. When both rounds fall in the same second, the second
// name gets "-2" appended; when the clock ticks between them, the stamps differ. Two files are
// expected either way.
TEST_F(PlayerPrefsTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    for (int round = 0; round < 2; ++round) {
        PlayerPrefs::Close();
        // Removing a file that does not exist is not an error for fs::remove, so this works
        // whether or not the last open left journal files.
        fs::remove(_folder / "prefs.sqlite-wal");
        fs::remove(_folder / "prefs.sqlite-shm");
        std::ofstream(_folder / "prefs.sqlite", std::ios::binary) << "broken " << round;
        Console::Capture capture;
        PlayerPrefs::Open(_folder.string());
    }
    int setAside = 0;
    for (const fs::path& name : FilesInFolder()) {
        if (name.string().rfind("prefs.sqlite.damaged-", 0) == 0) ++setAside;
    }
    EXPECT_EQ(setAside, 2);
}

TEST_F(PlayerPrefsTest, UnopenableFolderIsAnErrorNotDamage) {
    PlayerPrefs::Close();
    std::ofstream(_folder / "not a folder") << "x";
    // The parent of the database path is a regular file, so SQLite cannot open it. That is not a
    // damage code, and the path is not a directory that refuses writes, so the exception is passed
    // on and nothing is renamed.
    EXPECT_THROW(PlayerPrefs::Open((_folder / "not a folder").string()), System::IOException);
    // Open closes the old store before trying the new one, so a failed open leaves no store at
    // all.
    EXPECT_FALSE(PlayerPrefs::IsOpen());
}

// A folder that refuses writes: what is stored still reads, one warning says changes will not be kept,
// and every change is refused as a read-only file's store refuses it, leaving memory and disk as they
// were. The folder is made read-only by its mode (and, for root, without the capabilities that pass
// over modes), so SQLite meets the kernel's own refusal.
TEST_F(PlayerPrefsTest, AReadOnlyFolderOpensTheStoreReadOnly) {
    PlayerPrefs::SetInt("level", 12);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("language", "German");
    // Closing the last connection folds the log into the main file and removes the journal files,
    // so the folder holds just prefs.sqlite when it becomes read-only.
    PlayerPrefs::Close();
    {
        Testing::ReadOnlyFolder readOnly(_folder);
        // Checks the precondition: if a new file could still be made here, the store would open
        // normally and the rest would test the wrong path.
        ASSERT_FALSE(std::ofstream(_folder / "probe")) << "the folder still takes new files";
        Console::Capture capture;
        ASSERT_NO_THROW(PlayerPrefs::Open(_folder.string()));
        ASSERT_EQ(capture.WarningLines().size(), 1u);
        EXPECT_EQ(capture.WarningLines()[0], "Preferences folder " + _folder.string() +
                                                 " is read-only: the stored preferences are read, but "
                                                 "changes will not be kept.");
        EXPECT_TRUE(capture.ErrorLines().empty());
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
        EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
        EXPECT_EQ(PlayerPrefs::GetString("language"), "German");
        std::vector<std::string> seen;
        PlayerPrefs::SetWriteObserver([&seen](std::string_view key) { seen.emplace_back(key); });
        EXPECT_THROW(PlayerPrefs::SetInt("level", 13), System::IOException);
        EXPECT_THROW(PlayerPrefs::SetFloat("new", 1.0f), System::IOException);
        EXPECT_THROW(PlayerPrefs::SetString("language", "French"), System::IOException);
        // The key has to exist for this to throw, since an absent key returns before the read-only
        // check.
        EXPECT_THROW(PlayerPrefs::DeleteKey("volume"), System::IOException);
        EXPECT_THROW(PlayerPrefs::DeleteAll(), System::IOException);
        // Save changes no value, so on a read-only store it returns quietly instead of refusing.
        EXPECT_NO_THROW(PlayerPrefs::Save());
        // The refusal comes before the observer is called, so an attempted write leaves no trace
        // here.
        EXPECT_TRUE(seen.empty());
        PlayerPrefs::SetWriteObserver({});
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
        EXPECT_FALSE(PlayerPrefs::HasKey("new"));
        EXPECT_EQ(PlayerPrefs::GetString("language"), "German");
        EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
        // That a write throws is already checked above; this block looks only at the wording,
        // which follows SQLite's own message for a read-only database.
        try {
            PlayerPrefs::SetInt("level", 14);
        } catch (const System::IOException& error) {
            EXPECT_NE(error.Message().find("Preferences: write: attempt to write a readonly database"),
                      std::string::npos)
                << error.Message();
        }
        PlayerPrefs::Close();
        // No probe file, journal or set-aside copy may have appeared. With one name expected,
        // directory order does not matter.
        EXPECT_EQ(FilesInFolder(), std::vector<fs::path>{"prefs.sqlite"});
    }
    // Once the folder takes writes again, the store is as it was and takes them too.
    Console::Capture capture;
    PlayerPrefs::Open(_folder.string());
    EXPECT_TRUE(capture.WarningLines().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
    PlayerPrefs::SetInt("level", 13);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 13);
}

// In a read-only folder nothing can be created: no store, an empty one, or a damaged one all read as
// empty, refuse changes, and leave the folder as it was.
TEST_F(PlayerPrefsTest, AReadOnlyFolderWithoutASoundStoreReadsEmpty) {
    // A content without a value means no file is created, which is different from creating one of
    // 0 bytes. A null warning or error means that none is expected beyond the usual read-only
    // warning.
    const struct {
        const char* label;
        std::optional<std::string> content;
        const char* warning;
        const char* error;
    } cases[] = {
        {"no file", std::nullopt, nullptr, nullptr},
        {"0 bytes", std::string(), "is empty (0 bytes)", nullptr},
        {"damaged", std::string("not a store at all, just text\n"), nullptr, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerPrefs::Close();
        for (const auto& entry : fs::directory_iterator(_folder)) fs::remove_all(entry.path());
        if (c.content) std::ofstream(_folder / "prefs.sqlite", std::ios::binary) << *c.content;
        // Holds one name at most, so it can be compared directly with the later listing.
        const std::vector<fs::path> before = FilesInFolder();
        {
            Testing::ReadOnlyFolder readOnly(_folder);
            Console::Capture capture;
            ASSERT_NO_THROW(PlayerPrefs::Open(_folder.string()));
            const std::vector<std::string> warnings = capture.WarningLines();
            // Every case ends with the read-only warning. The 0-byte case has a second one, given
            // first because the size is checked before the store is opened; hence the checks on
            // the first and last entries below.
            ASSERT_EQ(warnings.size(), c.warning ? 2u : 1u);
            if (c.warning) {
                EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
            }
            EXPECT_NE(warnings.back().find("changes will not be kept"), std::string::npos) << warnings.back();
            ASSERT_EQ(capture.ErrorLines().size(), c.error ? 1u : 0u);
            if (c.error) {
                EXPECT_NE(capture.ErrorLines()[0].find(c.error), std::string::npos)
                    << capture.ErrorLines()[0];
            }
            EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
            EXPECT_THROW(PlayerPrefs::SetInt("anything", 1), System::IOException);
            // The refused write must not have reached the map either, or the value would seem
            // stored until the next open.
            EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
            PlayerPrefs::Close();
            // Even the damaged file keeps its name here, because renaming it would need write
            // access to the folder.
            EXPECT_EQ(FilesInFolder(), before);
        }
    }
}

// SQLite takes a 0-byte file for an empty database: it is kept as the new store, and the log says so
// once.
TEST_F(PlayerPrefsTest, AZeroByteFileIsANewStoreAndTheLogSaysSoOnce) {
    PlayerPrefs::Close();
    fs::remove(_folder / "prefs.sqlite");
    std::ofstream(_folder / "prefs.sqlite", std::ios::binary).flush();
    ASSERT_EQ(fs::file_size(_folder / "prefs.sqlite"), 0u);
    Console::Capture capture;
    PlayerPrefs::Open(_folder.string());
    // Counts entries of every level, so an extra error or log line would fail as well as a
    // repeated warning.
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.WarningLines(),
              std::vector<std::string>{"Preferences file " + (_folder / "prefs.sqlite").string() +
                                       " is empty (0 bytes): starting a new store."});
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    PlayerPrefs::SetInt("fresh", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    // By the reopen the file has content, so the 0-byte warning is not repeated.
    EXPECT_EQ(capture.Entries().size(), 1u);
    // Nothing was set aside: the 0-byte file became the store.
    for (const fs::path& name : FilesInFolder()) EXPECT_EQ(name.string().find("damaged"), std::string::npos);
}

TEST_F(PlayerPrefsTest, FirstUseOpensTheDataFolder) {
    // The data folder is consulted only when no store is open, so the fixture's store has to go
    // first.
    PlayerPrefs::Close();
    // Placed under the fixture's folder so that TearDown removes it with the rest.
    Application::SetDataFolder((_folder / "data").string());
    PlayerPrefs::SetInt("x", 3);
    EXPECT_EQ(PlayerPrefs::FilePath(), (_folder / "data" / "prefs.sqlite").string());
    // The path check above is an EXPECT, so this still runs when it fails and the setting does not
    // reach later tests.
    Application::Reset();
}

TEST_F(PlayerPrefsTest, TheWriteObserverSeesCommittedWritesInOrder) {
    std::vector<std::string> keys;
    PlayerPrefs::SetWriteObserver([&keys](std::string_view key) { keys.emplace_back(key); });
    PlayerPrefs::SetInt("b", 1);
    PlayerPrefs::SetString("a", "x");
    // Writing "b" again, now as a float, is reported a second time: the observer sees each write,
    // not each distinct key. The read that follows is not reported.
    PlayerPrefs::SetFloat("b", 2.0f);
    (void)PlayerPrefs::GetInt("a");
    PlayerPrefs::SetWriteObserver({});
    PlayerPrefs::SetInt("c", 3);
    // "c" is missing because the observer was cleared before that write.
    EXPECT_EQ((std::vector<std::string>{"b", "a", "b"}), keys);
}

}  // namespace
}  // namespace Engine
