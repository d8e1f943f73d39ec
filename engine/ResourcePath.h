// Where the assets live (the assets folder, then the generated-assets folder), and the check every
// resource name passes before it becomes a path: a name never leads out of an asset root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ResourcePath {
public:
    ResourcePath() = delete;

    // True for a name that stays inside the assets folder. An empty name, or one holding "..", a leading
    // "/", a backslash or a NUL is refused: false and one Console error line.
    static bool CheckName(std::string_view name);
    // The same test without the error line.
    static bool IsValidName(std::string_view name);
    // The name as a console line may show it: valid UTF-8, control characters escaped, at most 200 bytes.
    static std::string DisplayName(std::string_view name);

    // The folder set by SetAssetsFolder (the --assets-dir option), else assets/ beside the executable.
    static std::filesystem::path AssetsFolder();
    // An empty path goes back to the folder beside the executable.
    static void SetAssetsFolder(std::filesystem::path folder);

    // generated-assets/ beside the executable when it exists, else the build tree's folder; or the one
    // set by SetGeneratedAssetsFolder (an empty path goes back to the default).
    static std::filesystem::path GeneratedAssetsFolder();
    static void SetGeneratedAssetsFolder(std::filesystem::path folder);

    // Where sprites and sounds are looked for, in order: AssetsFolder(), then GeneratedAssetsFolder();
    // or the list set by SetAssetRoots (tests; an empty list goes back to the default).
    static std::vector<std::filesystem::path> AssetRoots();
    static void SetAssetRoots(std::vector<std::filesystem::path> roots);

    // <root>/<name>.<extension> for the first root holding it as a regular file that, links resolved,
    // still lies inside that root; nothing for an invalid name (no console line: the caller says why).
    static std::optional<std::filesystem::path> FindFile(std::string_view name, std::string_view extension);

    // <assets>/<name>.json, else <assets>/<folder>/<name>.json for the first folder (by name) holding it,
    // else <assets>/<name>.json (absent); nothing for a refused name (after CheckName's error line).
    static std::optional<std::filesystem::path> PathOf(std::string_view name);
};

}  // namespace Engine
