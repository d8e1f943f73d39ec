// Where the configuration assets live, and the check every resource name passes before it becomes a
// path: a name never leads out of the assets folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine {

class ResourcePath {
public:
    ResourcePath() = delete;

    // True for a name that stays inside the assets folder. An empty name, or one holding "..", a leading
    // "/", a backslash or a NUL is refused: false and one Console error line.
    static bool CheckName(std::string_view name);
    // The same test without the error line.
    static bool IsValidName(std::string_view name);

    // The folder set by SetAssetsFolder (the --assets-dir option), else assets/ beside the executable.
    static std::filesystem::path AssetsFolder();
    // An empty path goes back to the folder beside the executable.
    static void SetAssetsFolder(std::filesystem::path folder);

    // <assets>/<name>.json, else <assets>/<folder>/<name>.json for the first folder (by name) holding it,
    // else <assets>/<name>.json (absent); nothing for a refused name (after CheckName's error line).
    static std::optional<std::filesystem::path> PathOf(std::string_view name);
};

}  // namespace Engine
