// The preference store's write against a raw prepared SQLite upsert with the same pragmas (both pay one
// durable commit), and its read against a plain std::unordered_map lookup. `--check` runs each store's
// writes and reads untimed and checks what reads back, the preference store's after it is reopened too.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// Runs each store on its own in a fresh temporary folder, with setup, filling and removal kept
// outside the timed loops. The benchmarks form two pairs, one for writing a single repeated key
// and one for reading one key out of a hundred. PlayerPrefs is driven through static calls, so
// each use opens it on a folder and closes it before the folder is removed. Check repeats the same
// writes with known values and compares what comes back.
fs::path BenchFolder(const char* name) {
    // The process id and the name keep parallel runs and the different uses apart, as in
    // "prefs_bench_1234_raw".
    fs::path folder = fs::temp_directory_path() / ("prefs_bench_" + std::to_string(::getpid()) + "_" + name);
    // Clears what an interrupted run with the same id may have left, since an existing table would
    // make CREATE TABLE fail. A missing folder is no error here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void RawUpsert(benchmark::State& state) {
    fs::path folder = BenchFolder("raw");
    sqlite3* db = nullptr;
    sqlite3_open((folder / "raw.sqlite").c_str(), &db);
    // With a write-ahead log and synchronous=FULL, SQLite syncs the log at each commit. No
    // transaction is opened, so each upsert commits by itself and pays for that sync.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    // Prepared once, so parsing the SQL is not timed. The first iteration inserts the row and the
    // later ones take the conflict branch and update it.
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    const std::string key = "OST.Session.Count";
    int value = 0;
    for (auto _ : state) {
        // SQLITE_STATIC tells SQLite not to copy the text, so key must outlive its use by the
        // statement.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        // The value rises each time, so no write repeats what is already stored.
        sqlite3_bind_int(upsert, 3, ++value);
        // An upsert returns no rows, so success is SQLITE_DONE; any other code marks the run as
        // failed.
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("step failed");
        // A stepped statement must be reset before it can be bound again in the next iteration.
        sqlite3_reset(upsert);
    }
    // Must come before the close, because sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    fs::remove_all(folder);
}
BENCHMARK(RawUpsert);

void PlayerPrefsSetInt(benchmark::State& state) {
    fs::path folder = BenchFolder("setint");
    Engine::PlayerPrefs::Open(folder.string());
    int value = 0;
    for (auto _ : state) Engine::PlayerPrefs::SetInt("OST.Session.Count", ++value);
    // The store is closed first, so its files are no longer in use when the folder is deleted.
    Engine::PlayerPrefs::Close();
    fs::remove_all(folder);
}
BENCHMARK(PlayerPrefsSetInt);

void UnorderedMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 100; ++i) map["OST.Key." + std::to_string(i)] = i;
    // Made outside the loop, so the lookup is timed without building a string; PlayerPrefsGetInt
    // does the same.
    const std::string key = "OST.Key.42";
    for (auto _ : state) {
        auto found = map.find(key);
        benchmark::DoNotOptimize(found == map.end() ? 0 : found->second);
    }
}
BENCHMARK(UnorderedMapLookup);

void PlayerPrefsGetInt(benchmark::State& state) {
    fs::path folder = BenchFolder("getint");
    Engine::PlayerPrefs::Open(folder.string());
    // Fills the store with the same 100 keys and values as the map in UnorderedMapLookup, so both
    // reads search equal contents.
    for (int i = 0; i < 100; ++i) Engine::PlayerPrefs::SetInt("OST.Key." + std::to_string(i), i);
    const std::string key = "OST.Key.42";
    for (auto _ : state) benchmark::DoNotOptimize(Engine::PlayerPrefs::GetInt(key));
    Engine::PlayerPrefs::Close();
    fs::remove_all(folder);
}
BENCHMARK(PlayerPrefsGetInt);

// The raw table's value for the key after `writes` upserts of 1, 2, ...; -1 when it reads nothing.
int RawValueAfter(int writes) {
    fs::path folder = BenchFolder("raw_check");
    sqlite3* db = nullptr;
    // Writes start at 1, so -1 cannot be mistaken for a stored value.
    int result = -1;
    if (sqlite3_open((folder / "raw.sqlite").c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* upsert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert, nullptr);
        // The statement stays null when preparing fails, for example because the table was not
        // created; the loop is then skipped and -1 is returned.
        bool written = upsert != nullptr;
        // Stops at the first failed write, and the read below is then skipped too.
        for (int value = 1; written && value <= writes; ++value) {
            // A length of -1 means up to the terminator, and a literal lives for the whole
            // program, as SQLITE_STATIC needs.
            sqlite3_bind_text(upsert, 1, "OST.Session.Count", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, 0);
            sqlite3_bind_int(upsert, 3, value);
            written = sqlite3_step(upsert) == SQLITE_DONE;
            sqlite3_reset(upsert);
        }
        sqlite3_finalize(upsert);
        sqlite3_stmt* read = nullptr;
        if (written && sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'OST.Session.Count'", -1,
                                          &read, nullptr) == SQLITE_OK) {
            if (sqlite3_step(read) == SQLITE_ROW) result = sqlite3_column_int(read, 0);
        }
        // Does nothing when read is still null, so it can run whether or not the query was
        // prepared.
        sqlite3_finalize(read);
    }
    // Outside the if, because SQLite usually hands back a connection even when opening fails, and
    // that must be closed as well.
    sqlite3_close(db);
    fs::remove_all(folder);
    return result;
}

int Check() {
    constexpr int kWrites = 20;
    int failures = 0;
    // Twenty upserts of 1 to 20 on one key must leave 20.
    if (const int raw = RawValueAfter(kWrites); raw != kWrites) {
        std::printf("raw upsert: read %d after %d writes\n", raw, kWrites);
        ++failures;
    }
    fs::path folder = BenchFolder("check");
    Engine::PlayerPrefs::Open(folder.string());
    for (int value = 1; value <= kWrites; ++value) Engine::PlayerPrefs::SetInt("OST.Session.Count", value);
    for (int i = 0; i < 100; ++i) Engine::PlayerPrefs::SetInt("OST.Key." + std::to_string(i), i);
    // Closing and reopening makes the reads below depend on what the store kept in its folder.
    Engine::PlayerPrefs::Close();
    Engine::PlayerPrefs::Open(folder.string());
    const int count = Engine::PlayerPrefs::GetInt("OST.Session.Count");
    const int key = Engine::PlayerPrefs::GetInt("OST.Key.42");
    Engine::PlayerPrefs::Close();
    fs::remove_all(folder);
    // The counter must hold its last write, 20, and key 42 its own number, which shows that the
    // keys do not overwrite each other.
    if (count != kWrites || key != 42) {
        std::printf("player prefs: read %d and %d after reopening, expected %d and 42\n", count, key,
                    kWrites);
        ++failures;
    }
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 100; ++i) map["OST.Key." + std::to_string(i)] = i;
    // The find comes first because indexing a missing key would insert it with 0.
    if (map.find("OST.Key.42") == map.end() || map["OST.Key.42"] != 42) ++failures;
    std::printf("%s\n", failures == 0 ? "Every store reads back what was written." : "Some stores failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Checked ahead of Initialize, since the library does not know this flag; the result of
        // Check becomes the exit code.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
