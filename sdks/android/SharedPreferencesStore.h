// The simulated device's preference files: one JSON object per name at
// <data folder>/android/shared_prefs/<name>.json, read once per name when first asked for. A name with
// a path separator is refused as Android refuses it; a file that is not a JSON object reads as empty
// (one console warning) and is left as it is.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Sdks::Android {

class SharedPreferencesStore {
public:
    SharedPreferencesStore() = delete;

    // java.lang.IllegalArgumentException for "/" or a NUL character in the name.
    static void CheckName(const std::string& name);
    static std::string FolderPath();
    static std::string FilePath(const std::string& name);

    // The values stored under the name in the current data folder (shared: seeding later updates what
    // earlier readers see).
    static std::shared_ptr<nlohmann::json> Open(const std::string& name);
    // Writes one text value into the file (creating it) and into the open values.
    static void Seed(const std::string& name, const std::string& key, const std::string& value);
    // Forgets the opened files; the next Open reads them again.
    static void Reset();

private:
    static nlohmann::json Read(const std::string& name);
    static std::map<std::string, std::shared_ptr<nlohmann::json>>& Opened();
};

}  // namespace Sdks::Android
