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
    "usage: levelgen --all | --lang CODE [--lang CODE...] | --verify LEVELS_DIR | --help\n"
    "  --all               regenerate every language's level list and the manifest\n"
    "  --lang CODE         regenerate one language; the manifest keeps the others' entries\n"
    "  --verify DIR        check DIR/manifest.json and its level lists; re-solve where the list is "
    "installed\n"
    "  --languages DIR     language configs (default tools/levelgen/languages)\n"
    "  --dict DIR          word lists (default /usr/share/dict)\n"
    "  --out DIR           where level lists and the manifest go (default assets/levels)\n"
    "  --dpkg-status FILE  where package versions are read (default /var/lib/dpkg/status)\n";

// Writes only when the bytes differ, through a temporary file, so a failed run leaves the old file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    try {
        if (LanguageBuild::ReadFile(path) == bytes) return;
    } catch (const std::runtime_error&) {
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace

int LevelGenProgram::Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    bool all = false;
    bool help = false;
    std::set<std::string> codes;
    std::string verifyDir;
    std::filesystem::path languagesDir = "tools/levelgen/languages";
    std::filesystem::path dictionaryDir = "/usr/share/dict";
    std::filesystem::path outDir = "assets/levels";
    std::filesystem::path dpkgStatus = "/var/lib/dpkg/status";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* argument = nullptr;
        if (option == "--all") {
            all = true;
        } else if (option == "--help" || option == "-h") {
            help = true;
        } else if (option == "--lang" || option == "--verify" || option == "--languages" ||
                   option == "--dict" || option == "--out" || option == "--dpkg-status") {
            argument = value();
            if (!argument) {
                err << option << " needs a value\n" << kUsage;
                return 2;
            }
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
    if (help) {
        out << kUsage;
        return 0;
    }
    int modes = int(all) + int(!codes.empty()) + int(!verifyDir.empty());
    if (modes != 1) {
        err << "give exactly one of --all, --lang, --verify\n" << kUsage;
        return 2;
    }
    if (!verifyDir.empty()) {
        bool good = LevelVerifier::VerifyFolder(verifyDir, languagesDir, dictionaryDir, out, err);
        out << (good ? "verify: all good\n" : "verify: problems found\n");
        return good ? 0 : 1;
    }

    try {
        std::vector<LanguageConfig> configs = LanguageConfig::LoadAll(languagesDir);
        if (configs.empty()) {
            // An empty manifest would drop every language the game knows.
            err << "no language configs in " << languagesDir.string() << "\n";
            return 1;
        }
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
        nlohmann::ordered_json previous;
        if (!all) {
            try {
                previous = nlohmann::ordered_json::parse(LanguageBuild::ReadFile(outDir / "manifest.json"));
            } catch (const std::exception&) {
                previous = nullptr;
            }
        }
        // Everything is made before anything is written, so a language that fails leaves the folder as
        // it was rather than new lists under an old manifest.
        std::vector<std::pair<std::string, std::string>> files;
        nlohmann::ordered_json languages = nlohmann::ordered_json::array();
        for (const LanguageConfig& config : configs) {
            if (all || codes.count(config.code)) {
                out << config.code << ": generating from " << (dictionaryDir / config.dictionary).string()
                    << "\n";
                LanguageBuild build = LanguageBuild::Make(
                    config, dictionaryDir, LanguageBuild::PackageVersion(status, config.package));
                files.emplace_back(config.code + ".json", std::move(build.levelText));
                out << config.code << ": " << build.manifestEntry["counts"]["words"] << " words, "
                    << build.manifestEntry["counts"]["boardsDrawn"] << " boards drawn\n";
                languages.push_back(build.manifestEntry);
            } else if (previous.is_object() && previous.contains("languages") &&
                       previous["languages"].is_array()) {
                for (const auto& entry : previous["languages"]) {
                    if (entry.is_object() && entry.value("code", "") == config.code)
                        languages.push_back(entry);
                }
            }
        }
        nlohmann::ordered_json manifest;
        manifest["languages"] = languages;
        files.emplace_back("manifest.json", manifest.dump(2) + "\n");
        std::filesystem::create_directories(outDir);
        for (const auto& [name, bytes] : files) WriteFile(outDir / name, bytes);
    } catch (const std::exception& error) {
        err << "levelgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace LevelGen
