/*
 * Runs the command line in one of two ways. Verification hands the folders to LevelVerifier and
 * returns its verdict. Generation loads the configs, builds the chosen languages in memory, takes
 * the remaining manifest entries from the manifest on disk, and only then writes files, skipping
 * those whose bytes are unchanged. Messages go to the two streams passed in, so tests can read
 * them. Exceptions while generating end as a message and exit code 1.
 */
#include "tools/levelgen/LevelGenProgram.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/levelgen/LanguageBuild.h"
#include "tools/levelgen/LanguageConfig.h"
#include "tools/levelgen/LevelVerifier.h"

namespace LevelGen {
namespace {

constexpr const char* kUsage =
    "usage: levelgen --all | --lang CODE [--lang CODE...] | --verify LEVELS_DIR [--require-lists] | --help\n"
    "  --all               regenerate every language's level list and the manifest\n"
    "  --lang CODE         regenerate one language; the manifest keeps the others' entries\n"
    "  --verify DIR        check DIR/manifest.json and its level lists; re-solve where the list is "
    "installed\n"
    "  --languages DIR     language configs (default tools/levelgen/languages)\n"
    "  --dict DIR          word lists (default /usr/share/dict)\n"
    "  --out DIR           where level lists and the manifest go (default assets/levels)\n"
    "  --dpkg-status FILE  where package versions are read (default /var/lib/dpkg/status)\n"
    "  --require-lists     with --verify: fail when a language cannot be re-solved because its word\n"
    "                      list is missing or differs from the manifest's\n";

// Writes only when the bytes differ, through a temporary file, so a failed run leaves the old file.
// True when the file was written.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // A file that is missing or cannot be read counts as different, which is why the handler is
    // empty.
    try {
        if (LanguageBuild::ReadFile(path) == bytes) return false;
    } catch (const std::runtime_error&) {
    }
    // The temporary file lies beside its target, so the rename stays within one file system and
    // can replace the old file in one step.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        // The inner block ends the stream's life, so the data is flushed and the file closed
        // before the rename.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
    return true;
}

// Gives an empty string for a missing key or a value that is not text, so entries from a damaged
// manifest can be compared without throwing. The contains test must come first: reading an absent
// key of a const object is not allowed.
std::string Text(const nlohmann::ordered_json& entry, const char* key) {
    return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string();
}

// Why a language's file may change: its word list (or names list) against the one the previous manifest
// records, with both package versions.
void SayHowTheListChanged(const nlohmann::ordered_json& before, const nlohmann::ordered_json& now,
                          std::ostream& out) {
    std::string code = Text(now, "code");
    std::string package = Text(now, "package");
    // Reads, for example, "wtest 1.2-3 then, 1.2-4 now"; a version that is not known shows as a
    // question mark.
    std::string versions =
        package + " " + (Text(before, "packageVersion").empty() ? "?" : Text(before, "packageVersion")) +
        " then, " + (Text(now, "packageVersion").empty() ? "?" : Text(now, "packageVersion")) + " now";
    // The hash decides whether the list changed. A new package version with the same hash is
    // reported as "the same", since the words going in are identical.
    if (Text(before, "listSha256") != Text(now, "listSha256")) {
        out << code << ": " << Text(now, "dictionary") << " differs from the previous manifest's ("
            << versions << ")\n";
    } else if (Text(before, "packageVersion") != Text(now, "packageVersion")) {
        out << code << ": the same " << Text(now, "dictionary") << " (" << versions << ")\n";
    }
    // Languages without a names list have an empty hash on both sides and print nothing here.
    if (Text(before, "namesSha256") != Text(now, "namesSha256")) {
        out << code << ": " << Text(now, "namesDictionary") << " differs from the previous manifest's\n";
    }
}

}  // namespace

int LevelGenProgram::Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    bool all = false;
    bool help = false;
    bool requireLists = false;
    // A set, so naming a language twice builds it once. The order on the command line does not
    // matter either, because building follows the configs.
    std::set<std::string> codes;
    std::string verifyDir;
    std::filesystem::path languagesDir = "tools/levelgen/languages";
    std::filesystem::path dictionaryDir = "/usr/share/dict";
    std::filesystem::path outDir = "assets/levels";
    std::filesystem::path dpkgStatus = "/var/lib/dpkg/status";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Steps i forward, so the loop does not read the value again as an option. Null means the
        // command line ended after the option.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* argument = nullptr;
        if (option == "--all") {
            all = true;
        } else if (option == "--require-lists") {
            requireLists = true;
        } else if (option == "--help" || option == "-h") {
            help = true;
        } else if (option == "--lang" || option == "--verify" || option == "--languages" ||
                   option == "--dict" || option == "--out" || option == "--dpkg-status") {
            argument = value();
            if (!argument) {
                err << option << " needs a value\n" << kUsage;
                return 2;
            }
            // Codes add up over several --lang options; for the other options the last value wins.
            if (option == "--lang") codes.insert(argument);
            if (option == "--verify") verifyDir = argument;
            if (option == "--languages") languagesDir = argument;
            if (option == "--dict") dictionaryDir = argument;
            if (option == "--out") outDir = argument;
            if (option == "--dpkg-status") dpkgStatus = argument;
        } else {
            err << "unknown option " << option << "\n" << kUsage;
            return 2;
        }
    }
    // Looked at only after the whole line was read, so an unknown option next to --help still
    // gives exit code 2.
    if (help) {
        out << kUsage;
        return 0;
    }
    // No mode gives 0 and --all with --lang gives 2, and both are refused. Several --lang options
    // count as one mode.
    int modes = int(all) + int(!codes.empty()) + int(!verifyDir.empty());
    if (modes != 1) {
        err << "give exactly one of --all, --lang, --verify\n" << kUsage;
        return 2;
    }
    if (requireLists && verifyDir.empty()) {
        err << "--require-lists goes with --verify\n" << kUsage;
        return 2;
    }
    // Verification returns from this block, so none of the writing below is reached. The dpkg
    // status file may be missing: the version text then stays empty and the check goes on.
    if (!verifyDir.empty()) {
        LevelVerifier::Options options;
        options.requireLists = requireLists;
        try {
            options.dpkgStatus = LanguageBuild::ReadFile(dpkgStatus);
        } catch (const std::runtime_error&) {
            // Versions are only named in the report; the SHA-256 decides.
        }
        bool good = LevelVerifier::VerifyFolder(verifyDir, languagesDir, dictionaryDir, out, err, options);
        out << (good ? "verify: all good\n" : "verify: problems found\n");
        return good ? 0 : 1;
    }

    try {
        // LoadAll returns catalogue order, and the manifest entries below are added in that same
        // order, whatever was asked for.
        std::vector<LanguageConfig> configs = LanguageConfig::LoadAll(languagesDir);
        if (configs.empty()) {
            // An empty manifest would drop every language the game knows.
            err << "no language configs in " << languagesDir.string() << "\n";
            return 1;
        }
        // Checked before any language is built, so a mistyped code costs no generating time. It
        // counts as a bad command line, hence 2 and not 1. With --all the set is empty and the
        // loop does nothing.
        for (const std::string& code : codes) {
            bool known = false;
            for (const LanguageConfig& config : configs) known = known || config.code == code;
            if (!known) {
                err << "no config for \"" << code << "\" in " << languagesDir.string() << "\n";
                return 2;
            }
        }
        std::string status;
        try {
            status = LanguageBuild::ReadFile(dpkgStatus);
        } catch (const std::runtime_error&) {
            err << "warning: " << dpkgStatus.string() << " unreadable; package versions are left empty\n";
        }
        // The manifest being replaced: --lang keeps its other entries, and both say what changed.
        nlohmann::ordered_json previous;
        // On a first run there is no manifest, and a damaged one does not parse. Both count as
        // having no previous entries, so a regeneration can repair the folder.
        try {
            previous = nlohmann::ordered_json::parse(LanguageBuild::ReadFile(outDir / "manifest.json"));
        } catch (const std::exception&) {
            previous = nullptr;
        }
        // The pointer leads into previous, which must not change while entries are in use.
        // Elements that are not objects, or whose code is not this text, are passed over, and the
        // first match wins.
        auto previousEntry = [&](const std::string& code) -> const nlohmann::ordered_json* {
            if (!previous.is_object() || !previous.contains("languages") || !previous["languages"].is_array())
                return nullptr;
            for (const auto& entry : previous["languages"]) {
                if (entry.is_object() && entry.contains("code") && entry["code"] == code) return &entry;
            }
            return nullptr;
        };
        // Everything is made before anything is written, so a language that fails leaves the folder as
        // it was rather than new lists under an old manifest.
        std::vector<std::pair<std::string, std::string>> files;
        nlohmann::ordered_json languages = nlohmann::ordered_json::array();
        for (const LanguageConfig& config : configs) {
            if (all || codes.count(config.code)) {
                out << config.code << ": generating from " << (dictionaryDir / config.dictionary).string()
                    << "\n";
                // Throws when the language cannot be built; the handler at the end then returns 1,
                // and nothing has been written yet.
                LanguageBuild build = LanguageBuild::Make(
                    config, dictionaryDir, LanguageBuild::PackageVersion(status, config.package));
                // Only the level text is moved out of build; its manifest entry is still needed
                // below.
                files.emplace_back(config.code + ".json", std::move(build.levelText));
                out << config.code << ": " << build.manifestEntry["counts"]["words"] << " words, "
                    << build.manifestEntry["counts"]["boardsDrawn"] << " boards drawn\n";
                // Printed while building, before any writing, so these lines can appear in a run
                // that later fails and changes no file.
                if (const nlohmann::ordered_json* before = previousEntry(config.code))
                    SayHowTheListChanged(*before, build.manifestEntry, out);
                languages.push_back(build.manifestEntry);
            } else if (const nlohmann::ordered_json* before = previousEntry(config.code)) {
                // With --lang, the other languages keep their old entry unchanged. One that has a
                // config but no earlier entry stays out of the manifest until it is built, and an
                // entry whose config is gone is dropped.
                languages.push_back(*before);
            }
        }
        nlohmann::ordered_json manifest;
        manifest["languages"] = languages;
        // Added last, so it is written after the level lists it describes. Keys keep their
        // insertion order and the indent is fixed, so equal content gives equal bytes and
        // WriteFile can leave the file alone.
        files.emplace_back("manifest.json", manifest.dump(2) + "\n");
        std::filesystem::create_directories(outDir);
        // Each name brings its own leading space, giving "levelgen: changed: aa.json
        // manifest.json".
        std::string changed;
        for (const auto& [name, bytes] : files) {
            if (WriteFile(outDir / name, bytes)) changed += " " + name;
        }
        out << (changed.empty() ? "levelgen: no file changed" : "levelgen: changed:" + changed) << "\n";
    } catch (const std::exception& error) {
        err << "levelgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace LevelGen
