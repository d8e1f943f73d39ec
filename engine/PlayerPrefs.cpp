#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

#include "engine/Application.h"
#include "engine/Console.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite";

// Stored type codes; the value column holds INTEGER, REAL (NULL for NaN, which SQLite cannot hold) or
// TEXT accordingly.
enum class StoredType : int { Int = 0, Float = 1, String = 2 };

using Value = std::variant<std::int32_t, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

}  // namespace
}  // namespace Engine

#if defined(__GLIBCXX__)
// Keep each node's hash beside it, as the library does for std::hash<std::string>: without it a lookup
// rehashes every key it steps past in a bucket.
template <>
struct std::__is_fast_hash<Engine::KeyHash> : std::false_type {};
#endif

namespace Engine {
namespace {

using ValueMap = std::unordered_map<std::string, Value, KeyHash, KeyEqual>;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

// Opening failed in a way that says the file's content is not a sound store.
struct Damaged {
    std::string reason;
};

bool IsDamageCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

struct Store {
    std::string path;
    // Opened from a folder that refuses writes: the values are read, every write is refused.
    bool readOnly = false;
    Database db;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    ValueMap values;
};

// Constant-initialised, so reads pay no guard for a function-local static.
std::unique_ptr<Store> g_store;

std::unique_ptr<Store>& Current() { return g_store; }

std::function<void(std::string_view)>& WriteObserver() {
    static std::function<void(std::string_view)> observer;
    return observer;
}

[[noreturn]] void ThrowIo(sqlite3* db, const std::string& what) {
    throw System::IOException("Preferences: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Runs one statement of fixed text; a damage code becomes Damaged, anything else IOException.
void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    std::string text = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    if (code == SQLITE_OK) return;
    if (IsDamageCode(code)) throw Damaged{text};
    throw System::IOException("Preferences: " + std::string(sql) + ": " + text);
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        // The table is there but not with our columns: someone else's file, or a broken one.
        if (IsDamageCode(code) || code == SQLITE_ERROR) throw Damaged{sqlite3_errmsg(db)};
        ThrowIo(db, "prepare");
    }
    return Statement(statement);
}

void LoadValues(Store& store) {
    Statement select = Prepare(store.db.get(), "SELECT key, type, value FROM prefs");
    for (;;) {
        int code = sqlite3_step(select.get());
        if (code == SQLITE_DONE) break;
        if (code != SQLITE_ROW) {
            if (IsDamageCode(code)) throw Damaged{sqlite3_errmsg(store.db.get())};
            ThrowIo(store.db.get(), "read");
        }
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
        switch (static_cast<StoredType>(sqlite3_column_int(select.get(), 1))) {
            case StoredType::Int:
                store.values.insert_or_assign(
                    std::move(key), static_cast<std::int32_t>(sqlite3_column_int64(select.get(), 2)));
                break;
            case StoredType::Float: {
                float value = sqlite3_column_type(select.get(), 2) == SQLITE_NULL
                                  ? std::nanf("")
                                  : static_cast<float>(sqlite3_column_double(select.get(), 2));
                store.values.insert_or_assign(std::move(key), value);
                break;
            }
            case StoredType::String: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
                size_t size = static_cast<size_t>(sqlite3_column_bytes(select.get(), 2));
                store.values.insert_or_assign(std::move(key), std::string(text ? text : "", size));
                break;
            }
            default:
                break;  // a type this version does not know: read as absent, replaced by the next write
        }
    }
}

// Opens and loads the file at `path`, or throws Damaged / IOException.
std::unique_ptr<Store> OpenStore(const std::string& path) {
    auto store = std::make_unique<Store>();
    store->path = path;
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    store->db.reset(raw);
    if (code != SQLITE_OK) {
        if (IsDamageCode(code)) throw Damaged{sqlite3_errstr(code)};
        ThrowIo(raw, "open " + path);
    }
    sqlite3_extended_result_codes(raw, 1);
    // Another instance of the program may hold the file for a moment.
    sqlite3_busy_timeout(raw, 2000);
    Exec(raw, "PRAGMA journal_mode=WAL");
    Exec(raw, "PRAGMA synchronous=FULL");
    {
        Statement check = Prepare(raw, "PRAGMA quick_check");
        code = sqlite3_step(check.get());
        if (code != SQLITE_ROW) {
            if (IsDamageCode(code)) throw Damaged{sqlite3_errmsg(raw)};
            ThrowIo(raw, "check");
        }
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::string_view(verdict) != "ok")
            throw Damaged{verdict ? verdict : "check failed"};
    }
    Exec(raw,
         "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
         "WITHOUT ROWID");
    LoadValues(*store);
    store->upsert = Prepare(raw,
                            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    store->remove = Prepare(raw, "DELETE FROM prefs WHERE key = ?1");
    store->removeAll = Prepare(raw, "DELETE FROM prefs");
    return store;
}

// Whether this process may create files in `folder`, by the effective permissions (so a privileged
// process that has given up overriding them is told the truth) and the mount (EROFS).
bool FolderRefusesWrites(const std::string& folder) {
    const std::string checked = folder.empty() ? "." : folder;
    std::error_code error;
    if (!std::filesystem::is_directory(checked, error)) return false;
    if (::faccessat(AT_FDCWD, checked.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

// "file:" URI of a path, with the characters a URI gives meaning to escaped.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || byte < 0x20 || byte >= 0x7F) {
            uri += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            uri += c;
        }
    }
    return uri;
}

// Opens and loads the file at `path` for reading only, or throws Damaged / IOException. A file in WAL
// mode needs its shared-memory file, which a read-only folder cannot take: then it is read as immutable,
// which is what a folder nobody may write to is.
std::unique_ptr<Store> OpenReadOnlyStore(const std::string& path) {
    auto store = std::make_unique<Store>();
    store->path = path;
    store->readOnly = true;
    std::error_code error;
    if (!std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0) return store;
    for (const bool immutable : {false, true}) {
        sqlite3* raw = nullptr;
        const std::string name = immutable ? FileUri(path) + "?immutable=1" : path;
        int code = sqlite3_open_v2(
            name.c_str(), &raw,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
        store->db.reset(raw);
        if (code != SQLITE_OK) {
            if (IsDamageCode(code)) throw Damaged{sqlite3_errstr(code)};
            ThrowIo(raw, "open " + path);
        }
        sqlite3_extended_result_codes(raw, 1);
        try {
            store->values.clear();
            LoadValues(*store);
            return store;
        } catch (const System::IOException&) {
            if (immutable) throw;
        }
    }
    return store;
}

// Moves the damaged file and its journal files aside under one time-stamped name.
std::string SetAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string stamp = System::DateTime::Now().ToString("yyyyMMdd-HHmmss");
    std::string target = path + ".damaged-" + stamp;
    std::error_code error;
    for (int n = 2; fs::exists(target, error) || fs::exists(target + "-wal", error); ++n) {
        target = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(path, target, error);
    if (error) {
        throw System::IOException("Preferences: could not move the damaged file " + path +
                                  " aside: " + error.message());
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix, error)) fs::rename(path + suffix, target + suffix, error);
    }
    return target;
}

Store& Ensure() {
    if (!g_store) [[unlikely]]
        PlayerPrefs::Open(Application::DataFolder());
    return *g_store;
}

// A store opened read-only refuses every change, as a read-only file's store does.
void RefuseIfReadOnly(const Store& store, const char* what) {
    if (store.readOnly) {
        throw System::IOException(std::string("Preferences: ") + what +
                                  ": attempt to write a readonly database (the folder of " + store.path +
                                  " is read-only)");
    }
}

void Step(Store& store, sqlite3_stmt* statement, const char* what) {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE) ThrowIo(store.db.get(), what);
}

// SQLite takes lengths as int; longer text is refused before it is cut short.
void CheckLength(std::string_view text, const char* paramName) {
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        throw System::ArgumentException("Preference text is too long.", paramName);
    }
}

void BindKey(Store& store, sqlite3_stmt* statement, std::string_view key) {
    CheckLength(key, "key");
    if (sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) !=
        SQLITE_OK) {
        sqlite3_reset(statement);
        ThrowIo(store.db.get(), "bind");
    }
}

// Writes to disk first: memory changes only once the row is committed.
template <typename Bind>
void Write(std::string_view key, Value value, Bind bindValue) {
    Store& store = Ensure();
    RefuseIfReadOnly(store, "write");
    sqlite3_stmt* statement = store.upsert.get();
    BindKey(store, statement, key);
    sqlite3_bind_int(statement, 2, static_cast<int>(value.index()));
    if (bindValue(statement) != SQLITE_OK) {
        sqlite3_reset(statement);
        ThrowIo(store.db.get(), "bind");
    }
    Step(store, statement, "write");
    if (auto found = store.values.find(key); found != store.values.end()) {
        found->second = std::move(value);
    } else {
        store.values.emplace(std::string(key), std::move(value));
    }
    if (WriteObserver()) WriteObserver()(key);
}

template <typename T>
const T* Find(std::string_view key) {
    Store& store = Ensure();
    auto found = store.values.find(key);
    if (found == store.values.end()) return nullptr;
    return std::get_if<T>(&found->second);
}

}  // namespace

void PlayerPrefs::Open(const std::string& folder) {
    Close();
    std::string path = (std::filesystem::path(folder) / kFileName).string();
    std::error_code sizeError;
    if (std::filesystem::is_regular_file(path, sizeError) &&
        std::filesystem::file_size(path, sizeError) == 0 && !sizeError) {
        // SQLite takes an empty file for an empty database; a store that was there and is gone says so.
        Console::Warning("Preferences file " + path + " is empty (0 bytes): starting a new store.");
    }
    try {
        Current() = OpenStore(path);
        return;
    } catch (const System::IOException&) {
        if (!FolderRefusesWrites(folder)) throw;
    } catch (const Damaged& damaged) {
        if (!FolderRefusesWrites(folder)) {
            std::string target = SetAside(path);
            Console::Error("Preferences file " + path + " is damaged (" + damaged.reason + "); moved to " +
                           target + " and starting empty.");
            try {
                Current() = OpenStore(path);
            } catch (const Damaged& again) {
                throw System::IOException("Preferences: a new file at " + path +
                                          " is unusable: " + again.reason);
            }
            return;
        }
    }
    // A folder this process may not write to: what is stored is still read, and every change refused.
    try {
        Current() = OpenReadOnlyStore(path);
    } catch (const Damaged& damaged) {
        // Nothing can be moved aside here: the store starts empty.
        Console::Error("Preferences file " + path + " is damaged (" + damaged.reason +
                       ") and its folder is read-only; starting empty.");
        Current() = std::make_unique<Store>();
        Current()->path = path;
        Current()->readOnly = true;
    }
    Console::Warning("Preferences folder " + folder +
                     " is read-only: the stored preferences are read, but changes will not be kept.");
}

void PlayerPrefs::Close() { Current().reset(); }

bool PlayerPrefs::IsOpen() { return Current() != nullptr; }

std::string PlayerPrefs::FilePath() { return Current() ? Current()->path : std::string(); }

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Write(key, value, [value](sqlite3_stmt* statement) { return sqlite3_bind_int(statement, 3, value); });
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    const std::int32_t* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Write(key, value, [value](sqlite3_stmt* statement) {
        return std::isnan(value) ? sqlite3_bind_null(statement, 3) : sqlite3_bind_double(statement, 3, value);
    });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    CheckLength(value, "value");
    Write(key, std::string(value), [value](sqlite3_stmt* statement) {
        return sqlite3_bind_text(statement, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& store = Ensure();
    return store.values.find(key) != store.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Ensure();
    auto found = store.values.find(key);
    if (found == store.values.end()) return;
    RefuseIfReadOnly(store, "delete");
    BindKey(store, store.remove.get(), key);
    Step(store, store.remove.get(), "delete");
    store.values.erase(found);
}

void PlayerPrefs::DeleteAll() {
    Store& store = Ensure();
    RefuseIfReadOnly(store, "delete all");
    Step(store, store.removeAll.get(), "delete all");
    store.values.clear();
}

void PlayerPrefs::Save() {
    Store& store = Ensure();
    if (store.readOnly) return;
    sqlite3_wal_checkpoint_v2(store.db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void PlayerPrefs::SetWriteObserver(std::function<void(std::string_view key)> observer) {
    WriteObserver() = std::move(observer);
}

}  // namespace Engine
