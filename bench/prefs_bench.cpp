// The preference store's write against a raw prepared SQLite upsert with the same pragmas (both pay one
// durable commit), and its read against a plain std::unordered_map lookup.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder(const char* name) {
    fs::path folder = fs::temp_directory_path() / ("prefs_bench_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void RawUpsert(benchmark::State& state) {
    fs::path folder = BenchFolder("raw");
    sqlite3* db = nullptr;
    sqlite3_open((folder / "raw.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    const std::string key = "OST.Session.Count";
    int value = 0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, ++value);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("step failed");
        sqlite3_reset(upsert);
    }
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
    Engine::PlayerPrefs::Close();
    fs::remove_all(folder);
}
BENCHMARK(PlayerPrefsSetInt);

void UnorderedMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 100; ++i) map["OST.Key." + std::to_string(i)] = i;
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
    for (int i = 0; i < 100; ++i) Engine::PlayerPrefs::SetInt("OST.Key." + std::to_string(i), i);
    const std::string key = "OST.Key.42";
    for (auto _ : state) benchmark::DoNotOptimize(Engine::PlayerPrefs::GetInt(key));
    Engine::PlayerPrefs::Close();
    fs::remove_all(folder);
}
BENCHMARK(PlayerPrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
