/*
 * Turns resource names into file paths under folders that can be replaced at run time. A name is
 * first tested as plain text; FindFile then tries the asset roots in order and checks the resolved
 * location, while PathOf looks for JSON in the assets folder and its direct subfolders. The chosen
 * folders and roots are process-wide and share one mutex, and an empty choice means the default,
 * which is worked out once and kept.
 */
#include "engine/ResourcePath.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Console.h"
#include "runtime/Text.h"

namespace Engine {
namespace {

// Guards the three Chosen values below. It is not recursive, so a function holding it must not
// call another that locks it.
std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& ChosenFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path& ChosenGeneratedFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::vector<std::filesystem::path>& ChosenRoots() {
    static std::vector<std::filesystem::path> roots;
    return roots;
}

// Empty when the link cannot be read; the callers then fall back to a path that does not depend on
// the executable.
const std::filesystem::path& ExecutableFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || executable.empty()) return std::filesystem::path();
        return executable.parent_path();
    }();
    return folder;
}

const std::filesystem::path& FolderBesideExecutable() {
    static const std::filesystem::path folder =
        ExecutableFolder().empty() ? std::filesystem::path("assets") : ExecutableFolder() / "assets";
    return folder;
}

const std::filesystem::path& GeneratedFolderBesideExecutable() {
    // Decided at the first call and kept, so a folder created beside the executable later goes
    // unnoticed.
    static const std::filesystem::path folder = [] {
        std::error_code error;
        if (!ExecutableFolder().empty()) {
            std::filesystem::path beside = ExecutableFolder() / "generated-assets";
            if (std::filesystem::is_directory(beside, error)) return beside;
        }
        return std::filesystem::path(ENGINE_BUILD_GENERATED_ASSETS_DIR);
    }();
    return folder;
}

// True when `path`, links resolved, lies inside `root` (also resolved).
bool LiesInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::error_code error;
    const std::filesystem::path resolvedRoot = std::filesystem::weakly_canonical(root, error);
    if (error) return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    // Compared element by element, not as text, so /data/assets2/a.png does not count as inside
    // /data/assets. The path must have an element left over after the root's, so the root itself
    // does not count either.
    auto rootPart = resolvedRoot.begin();
    auto pathPart = resolved.begin();
    for (; rootPart != resolvedRoot.end(); ++rootPart, ++pathPart) {
        // A trailing separator leaves an empty last element.
        if (rootPart->empty()) continue;
        if (pathPart == resolved.end() || *pathPart != *rootPart) return false;
    }
    return pathPart != resolved.end();
}

// Cut to 200 bytes before the conversion, which may split a character; ToValidUtf8 therefore has
// to run on the cut text.
std::string Shown(std::string_view name) {
    std::string shown;
    for (char c : System::Text::ToValidUtf8(name.substr(0, 200))) {
        if (c == '\0') {
            // Written as two visible characters, because a NUL is one of the reasons a name is
            // refused and the reader should see it.
            shown += "\\0";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            shown += '?';
        } else {
            shown += c;
        }
    }
    if (name.size() > 200) shown += "...";
    return shown;
}

// Gives the first reason that applies, or null for an acceptable name. The ".." test looks
// anywhere in the text, so "a..b" is refused as well as "../a". Slashes after the first character
// are allowed: "ui/icon" passes.
const char* RefusalOf(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.find('\0') != std::string_view::npos) return "it holds a NUL character";
    if (name.front() == '/') return "it starts with \"/\"";
    if (name.find('\\') != std::string_view::npos) return "it holds a backslash";
    if (name.find("..") != std::string_view::npos) return "it holds \"..\"";
    return nullptr;
}

}  // namespace

bool ResourcePath::CheckName(std::string_view name) {
    const char* refusal = RefusalOf(name);
    if (refusal == nullptr) return true;
    Console::Error("Resource name \"" + Shown(name) + "\" refused: " + refusal);
    return false;
}

bool ResourcePath::IsValidName(std::string_view name) { return RefusalOf(name) == nullptr; }

std::string ResourcePath::DisplayName(std::string_view name) { return Shown(name); }

std::filesystem::path ResourcePath::AssetsFolder() {
    {
        std::lock_guard lock(FolderMutex());
        // Returned as a copy made under the lock, so a later SetAssetsFolder cannot change what
        // the caller holds.
        if (!ChosenFolder().empty()) return ChosenFolder();
    }
    return FolderBesideExecutable();
}

void ResourcePath::SetAssetsFolder(std::filesystem::path folder) {
    std::lock_guard lock(FolderMutex());
    ChosenFolder() = std::move(folder);
}

std::filesystem::path ResourcePath::GeneratedAssetsFolder() {
    {
        std::lock_guard lock(FolderMutex());
        if (!ChosenGeneratedFolder().empty()) return ChosenGeneratedFolder();
    }
    return GeneratedFolderBesideExecutable();
}

void ResourcePath::SetGeneratedAssetsFolder(std::filesystem::path folder) {
    std::lock_guard lock(FolderMutex());
    ChosenGeneratedFolder() = std::move(folder);
}

// The lock must end before the fallback, since AssetsFolder and GeneratedAssetsFolder each take
// the same mutex.
std::vector<std::filesystem::path> ResourcePath::AssetRoots() {
    {
        std::lock_guard lock(FolderMutex());
        if (!ChosenRoots().empty()) return ChosenRoots();
    }
    return {AssetsFolder(), GeneratedAssetsFolder()};
}

void ResourcePath::SetAssetRoots(std::vector<std::filesystem::path> roots) {
    std::lock_guard lock(FolderMutex());
    ChosenRoots() = std::move(roots);
}

// The extension comes without its dot: "ui/icon" and "png" look for ui/icon.png. A slash in the
// extension is refused because it would add a folder level.
std::optional<std::filesystem::path> ResourcePath::FindFile(std::string_view name,
                                                            std::string_view extension) {
    if (!IsValidName(name) || !IsValidName(extension) || extension.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string fileName(name);
    fileName += '.';
    fileName += extension;
    for (const std::filesystem::path& root : AssetRoots()) {
        const std::filesystem::path path = root / fileName;
        std::error_code error;
        // The text test cannot see symbolic links, so the resolved path is compared with the root
        // too. A file that fails here does not end the search; the next root is tried.
        if (std::filesystem::is_regular_file(path, error) && LiesInside(path, root)) return path;
    }
    return std::nullopt;
}

// Works from AssetsFolder alone, so roots set by SetAssetRoots have no effect here. A file
// directly in the folder wins over one of the same name in a subfolder.
std::optional<std::filesystem::path> ResourcePath::PathOf(std::string_view name) {
    if (!CheckName(name)) return std::nullopt;
    const std::filesystem::path folder = AssetsFolder();
    const std::string fileName = std::string(name) + ".json";
    std::filesystem::path path = folder / fileName;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    // Assets are grouped in folders (config/, localization/) but found by name alone, as one flat space;
    // the folders are searched in name order so a clash always resolves the same way.
    std::vector<std::filesystem::path> groups;
    // The error-code forms keep a missing or unreadable folder from throwing; the loop ends and
    // the folders gathered so far are searched.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_directory(error)) groups.push_back(entry->path());
    }
    // Directory iteration has no specified order, so without the sort a name present in both
    // config and localization could resolve differently between machines.
    std::sort(groups.begin(), groups.end());
    for (const std::filesystem::path& group : groups) {
        if (std::filesystem::is_regular_file(group / fileName, error)) return group / fileName;
    }
    return path;
}

}  // namespace Engine
