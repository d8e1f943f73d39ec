// Everything the generator makes for one language from its config and the installed word list: the
// level file's bytes and the language's manifest entry. The command line and the regeneration test
// both go through here.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/levelgen/LanguageConfig.h"

namespace LevelGen {

struct LanguageBuild {
    std::string levelText;
    nlohmann::ordered_json manifestEntry;

    // Reads `dictionaryDir`/config.dictionary (and the names list, for KeepCapitalised). Throws
    // std::runtime_error when a list cannot be read or the boards cannot be found.
    static LanguageBuild Make(const LanguageConfig& config, const std::filesystem::path& dictionaryDir,
                              const std::string& packageVersion);

    static std::string ReadFile(const std::filesystem::path& path);  // throws std::runtime_error
    // The installed version of a Debian package from dpkg's status text, or "" when it is not there.
    static std::string PackageVersion(const std::string& dpkgStatus, const std::string& package);
};

}  // namespace LevelGen
