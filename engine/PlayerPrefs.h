// The preference store: small int, float and text values by key, kept in prefs.sqlite in the data
// folder. Every write is committed to disk before it returns, so a crash loses nothing; reads come from
// the copy loaded at open. Main thread only, like the rest of the system's state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // Opens <folder>/prefs.sqlite, closing the store that was open. A damaged file is renamed beside
    // itself with a time stamp (never deleted), reported on the console, and an empty store starts; a
    // 0-byte file starts a new store with one warning. A folder this process may not write to (by
    // permission or a read-only mount) opens the store read-only with one warning: what is stored reads
    // as usual, and every change throws IOException. IOException when the file cannot be opened or
    // created at all. Without a call, the first use opens the store in Application::DataFolder().
    static void Open(const std::string& folder);
    static void Close();
    static bool IsOpen();
    // The file of the open store; empty when none is open.
    static std::string FilePath();

    // A key holds one type at a time: setting another type replaces it, and reading it as another type
    // gives the default. Writes throw IOException when the disk refuses them; the value is then
    // unchanged in memory too.
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every write is already durable; this folds the write-ahead log into the main file.
    static void Save();

    // Tests that pin the order of writes: called with the key after every committed Set*; an empty
    // function stops it. Process-wide, so a test that sets it clears it in its fixture.
    static void SetWriteObserver(std::function<void(std::string_view key)> observer);
};

}  // namespace Engine
