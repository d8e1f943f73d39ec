/*
 * Checks the store through its public calls: on a real file where reopening, a second connection
 * or the bytes on disk matter, and on ":memory:" where only the rules of the calls do. The file
 * tests share a fixture that owns a scratch folder and can read the same database through plain
 * SQLite, so they see what was really written, not what the store remembers. Several tests build
 * on state set earlier in the same body, above all on the row numbers handed out so far, so adding
 * or moving a creation changes the values expected after it.
 */
#include "tools/game_server/GameStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace StandIn {
namespace {

class GameStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files;
        // within one process, TearDown removes the folder before the next test uses the same name.
        folder = std::filesystem::temp_directory_path() / ("game_store_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "store.sqlite").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs any one-value query on a connection of its own, past the store, and gives the first
    // column of the first row as text, or an empty string when there is no row.
    std::string Pragma(const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(GameStoreFileTest, KeepsPlayersAcrossReopeningInWalMode) {
    {
        GameStore store(path);
        PlayerRow row = store.CreatePlayer("en", "secret", "public", 10);
        EXPECT_EQ(row.nick, "PLAYER1");
        // A nick full of SQL syntax: it survives reopening unchanged only if it is bound as a
        // value and not pasted into the statement.
        EXPECT_TRUE(store.SetNick(row.id, "x'); DROP TABLE players;--"));
    }
    // The store is closed by now, yet WAL is still reported, because SQLite records that mode in
    // the database file itself.
    EXPECT_EQ(Pragma("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Pragma("SELECT version FROM schema_version"), "1");
    GameStore again(path);
    auto row = again.FindBySecret("en", "secret");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nick, "x'); DROP TABLE players;--");
    EXPECT_EQ(row->publicId, "public");
    EXPECT_FALSE(again.FindBySecret("de", "secret"));
}

TEST_F(GameStoreFileTest, RefusesAnotherSchemaVersionAndBrokenFiles) {
    { GameStore store(path); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The file stays a well-formed database; only the number 99 differs from kSchemaVersion, so
    // this shows the version check alone refusing it.
    sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(GameStore{path}, std::runtime_error);

    std::string garbage = (folder / "garbage.sqlite").string();
    {
        std::FILE* file = std::fopen(garbage.c_str(), "wb");
        std::fputs("this is not a database, just text that is long enough to matter", file);
        std::fclose(file);
    }
    // SQLite opens files lazily and notices garbage at the first statement that reads it, so the
    // constructor has to read before it returns.
    EXPECT_THROW(GameStore{garbage}, std::runtime_error);
    // SQLite creates a missing file but not the folders above it.
    EXPECT_THROW(GameStore{(folder / "no" / "folder" / "x.sqlite").string()}, std::runtime_error);
}

// A reader keeps its snapshot while the writer commits beside it, and the writer never waits for it.
TEST_F(GameStoreFileTest, SnapshotsReadBesideTheWriter) {
    GameStore store(path);
    store.CreatePlayer("en", "first", "p1", 0);
    {
        GameStore::Snapshot snapshot(store);
        // A deferred SQLite read transaction fixes its view at its first read, so reading before
        // the writer starts settles what this snapshot sees.
        ASSERT_TRUE(store.FindBySecret("en", "first"));
        std::thread writer([&] {
            GameStore::Transaction transaction(store);
            store.CreatePlayer("en", "second", "p2", 0);
            transaction.Commit();
        });
        // The snapshot ends only after this join, so a writer that waited for the reader would
        // hang the test here.
        writer.join();
        EXPECT_FALSE(store.FindBySecret("en", "second"));  // committed after the snapshot began
    }
    EXPECT_TRUE(store.FindBySecret("en", "second"));
}

// Ranks and counts kept in memory follow commits and forget what a rollback undid.
TEST(GameStoreTest, KeptRanksFollowCommitsAndRollbacks) {
    GameStore store(":memory:");
    PlayerRow a = store.CreatePlayer("en", "a", "pa", 100);
    PlayerRow b = store.CreatePlayer("en", "b", "pb", 100);
    store.SetRating(b.id, 1010);
    {
        GameStore::Transaction transaction(store);
        store.SetRating(a.id, 2000);
        store.CreatePlayer("en", "c", "pc", 500);
        store.Touch(b.id, 500);
        // Inside the transaction its own uncommitted changes count already.
        EXPECT_EQ(store.RatingPlace("en", 2000, a.id), 1);
        EXPECT_EQ(store.PlayerCount("en"), 3);
        // Two seen since 400: the new player and b, both at 500; a is still at 100.
        EXPECT_EQ(store.CountSeenSince("en", 400), 2);
    }
    // The scope ended without Commit, so the third player is gone, a is back at 1000 behind b at
    // 1010, and b was last seen at 100 again.
    EXPECT_EQ(store.PlayerCount("en"), 2);
    EXPECT_EQ(store.RatingPlace("en", 1010, b.id), 1);
    EXPECT_EQ(store.RatingPlace("en", 1000, a.id), 2);
    EXPECT_EQ(store.CountSeenSince("en", 400), 0);
    // Ties keep the older player first; a place is 1 + those ahead, whoever asks.
    store.SetRating(a.id, 1010);
    EXPECT_EQ(store.RatingPlace("en", 1010, a.id), 1);
    EXPECT_EQ(store.RatingPlace("en", 1010, b.id), 2);
    // No player of "de" exists, so nobody is ahead and the place is 1 + 0, although b belongs to
    // "en".
    EXPECT_EQ(store.RatingPlace("de", 1010, b.id), 1);
}

// "Last seen" is memory only outside a transaction: a round-info request of a known player commits nothing.
TEST_F(GameStoreFileTest, TouchOutsideATransactionWritesNothing) {
    GameStore store(path);
    PlayerRow row = store.CreatePlayer("en", "me", "p", 10);
    // This has to be a second connection: data_version changes only when some other connection
    // commits, so the store's own connection would not notice its writes.
    sqlite3* observer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &observer), SQLITE_OK);
    auto dataVersion = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(observer, "PRAGMA data_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        auto version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    };
    auto before = dataVersion();
    store.Touch(row.id, 200);
    store.Touch(row.id, 300);
    EXPECT_EQ(dataVersion(), before);
    // The touch at 300 counts at once although nothing reached the file.
    EXPECT_EQ(store.CountSeenSince("en", 250), 1);
    {
        GameStore::Transaction transaction(store);
        store.Touch(row.id, 400);
        transaction.Commit();
    }
    EXPECT_NE(dataVersion(), before);
    sqlite3_close(observer);
    GameStore again(path);
    // A store opened afresh knows only the rows, so 400 shows that the committed touch was
    // written.
    EXPECT_DOUBLE_EQ(again.FindById(row.id)->lastSeen, 400);
    EXPECT_EQ(again.CountSeenSince("en", 350), 1);
}

TEST(GameStoreTest, NicksAndSubmissionsAreUnique) {
    GameStore store(":memory:");
    PlayerRow a = store.CreatePlayer("en", "a", "pa", 0);
    PlayerRow b = store.CreatePlayer("en", "b", "pb", 0);
    // The same secret and public id as a, but in another language, make a separate player.
    PlayerRow german = store.CreatePlayer("de", "a", "pa", 0);
    EXPECT_NE(german.id, a.id);
    EXPECT_TRUE(store.SetNick(a.id, "Fox"));
    EXPECT_FALSE(store.SetNick(b.id, "Fox"));
    EXPECT_TRUE(store.SetNick(german.id, "Fox"));
    EXPECT_THROW(store.CreatePlayer("en", "a", "other", 0), std::runtime_error);

    // A seeded "PLAYER4" does not stop row 4 from being created; it gets a nick of its own.
    ASSERT_TRUE(store.SetNick(b.id, "PLAYER4"));
    PlayerRow third = store.CreatePlayer("en", "c", "pc", 0);
    // Rows are numbered across languages: a, b and the German player took 1 to 3, and the refused
    // creation above used up no number.
    EXPECT_EQ(third.id, 4);
    EXPECT_EQ(third.nick, "PLAYER4-4");
    PlayerRow fourth = store.CreatePlayer("en", "d", "pd", 0, "PLAYER5");
    EXPECT_EQ(fourth.nick, "PLAYER5");
    // Row 5 went to the player with the given nick, so the default nick here comes from row 6.
    PlayerRow fifth = store.CreatePlayer("en", "e", "pe", 0);
    EXPECT_EQ(fifth.nick, "PLAYER6");

    SubmissionRow row;
    row.playerId = a.id;
    row.gameId = 7;
    store.AddSubmission("en", row);
    EXPECT_GT(row.id, 0);
    // One submission per player and game: a second one for game 7 throws instead of replacing the
    // first.
    EXPECT_THROW(store.AddSubmission("en", row), std::runtime_error);
}

TEST(GameStoreTest, OldNicknamesAreClaimedOnceEvenWhenLoadedAgain) {
    GameStore store(":memory:");
    store.AddLegacy("en", "Old", "id-1");
    // A claim under the wrong language fails and must not use up the nickname for "en".
    EXPECT_FALSE(store.ClaimLegacy("de", "Old"));
    EXPECT_EQ(store.ClaimLegacy("en", "Old"), "id-1");
    EXPECT_FALSE(store.ClaimLegacy("en", "Old"));
    // Loading the nickname again with another id neither replaces the old id nor makes it
    // claimable again.
    store.AddLegacy("en", "Old", "id-2");
    EXPECT_FALSE(store.ClaimLegacy("en", "Old"));
}

TEST(GameStoreTest, TransactionsRollBackUnlessCommitted) {
    GameStore store(":memory:");
    {
        GameStore::Transaction transaction(store);
        store.CreatePlayer("en", "gone", "p1", 0);
    }
    EXPECT_EQ(store.PlayerCount("en"), 0);
    {
        GameStore::Transaction transaction(store);
        store.CreatePlayer("en", "kept", "p2", 0);
        transaction.Commit();
    }
    EXPECT_EQ(store.PlayerCount("en"), 1);
}

}  // namespace
}  // namespace StandIn
