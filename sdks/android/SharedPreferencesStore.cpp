/*
 * Serves preference files as shared JSON objects, each read from disk when first opened and then
 * kept in a map by path. Seed() changes the shared object and rewrites the file, so readers that
 * already hold the object see the new value. Names are checked whenever a path is built, which
 * puts the check ahead of both reading and writing.
 */
#include "sdks/android/SharedPreferencesStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/java/AndroidJavaException.h"
#include "runtime/Exception.h"

namespace Sdks::Android {

void SharedPreferencesStore::CheckName(const std::string& name) {
    // Throws the Java exception type, so a caller across the bridge sees the refusal as a Java
    // one.
    if (name.find('/') != std::string::npos) {
        throw Engine::AndroidJavaException("java.lang.IllegalArgumentException",
                                           "File " + name + " contains a path separator");
    }
    if (name.find('\0') != std::string::npos) {
        throw Engine::AndroidJavaException("java.lang.IllegalArgumentException",
                                           "File name contains a NUL character");
    }
}

std::string SharedPreferencesStore::FolderPath() {
    return Engine::Application::DataFolder() + "/android/shared_prefs";
}

std::string SharedPreferencesStore::FilePath(const std::string& name) {
    CheckName(name);
    return FolderPath() + "/" + name + ".json";
}

std::map<std::string, std::shared_ptr<nlohmann::json>>& SharedPreferencesStore::Opened() {
    static std::map<std::string, std::shared_ptr<nlohmann::json>> opened;
    return opened;
}

nlohmann::json SharedPreferencesStore::Read(const std::string& name) {
    const std::string path = FilePath(name);
    std::error_code error;
    // An absent file is the normal first state and gives no warning. The error code form reports a
    // failed lookup as absent instead of throwing.
    if (!std::filesystem::exists(path, error)) return nlohmann::json::object();
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Passing false turns a syntax error into a discarded value, which the next line tests; an
    // empty file ends up there too.
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    if (!file.bad() && !values.is_discarded() && values.is_object()) return values;
    Engine::Console::Warning("SharedPreferences: " + path + " is not a preferences file; it reads as empty");
    return nlohmann::json::object();
}

std::shared_ptr<nlohmann::json> SharedPreferencesStore::Open(const std::string& name) {
    // By path: the data folder may change between runs of a test binary.
    const std::string path = FilePath(name);
    auto& opened = Opened();
    auto found = opened.find(path);
    if (found != opened.end()) return found->second;
    // The empty object that stands for an unreadable file is kept as well, so its warning comes
    // once until Reset().
    auto values = std::make_shared<nlohmann::json>(Read(name));
    opened.emplace(path, values);
    return values;
}

void SharedPreferencesStore::Seed(const std::string& name, const std::string& key, const std::string& value) {
    const std::string path = FilePath(name);
    std::shared_ptr<nlohmann::json> values = Open(name);
    (*values)[key] = value;
    std::error_code error;
    // A failure here is not examined, since opening the temporary file below then fails and is
    // reported.
    std::filesystem::create_directories(FolderPath(), error);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << values->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!file) throw System::IOException("Could not write " + temporary + ".");
    }
    // The rename comes after the block has closed the stream, and it replaces the old file in one
    // step. It also clears the error code when it succeeds, so an earlier folder error does not
    // linger.
    std::filesystem::rename(temporary, path, error);
    if (error) throw System::IOException("Could not write " + path + ": " + error.message());
}

// Objects already handed out live on with their holders, but a later Seed() updates a newly read
// object, not theirs.
void SharedPreferencesStore::Reset() { Opened().clear(); }

}  // namespace Sdks::Android
