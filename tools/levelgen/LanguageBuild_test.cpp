/*
 * Rebuilds English from the installed word list and compares the result with the committed level
 * file and manifest entry. The comparison means something only for the same input, so the test
 * skips itself when the list is absent or its hash differs.
 */
#include "tools/levelgen/LanguageBuild.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/Sha256.h"

namespace LevelGen {
namespace {

// Runs from the source folder (ctest's working directory), against the installed wamerican.
TEST(LanguageBuild, EnglishRegeneratesTheCommittedFileByteForByte) {
    const std::filesystem::path dictionary = "/usr/share/dict";
    LanguageConfig config = LanguageConfig::Load(std::filesystem::path(LEVELGEN_LANGUAGES_DIR) / "en.json");
    auto manifest = nlohmann::ordered_json::parse(LanguageBuild::ReadFile("assets/levels/manifest.json"));
    nlohmann::ordered_json shipped;
    for (const auto& entry : manifest["languages"]) {
        if (entry["code"] == "en") shipped = entry;
    }
    // Without an "en" entry the value is still null, and the lookups below need an object.
    ASSERT_TRUE(shipped.is_object()) << "the manifest has no English entry";

    std::string list;
    try {
        list = LanguageBuild::ReadFile(dictionary / config.dictionary);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << (dictionary / config.dictionary).string() << " is not installed (package wamerican)";
    }
    if (System::Sha256::HexDigest(list) != shipped["listSha256"]) {
        GTEST_SKIP() << "the installed wamerican differs from the one the shipped list was made from ("
                     << shipped["packageVersion"].get<std::string>() << ", SHA-256 "
                     << shipped["listSha256"].get<std::string>() << ")";
    }
    // The version comes from the manifest, not from the system, so that field matches by
    // construction.
    LanguageBuild build =
        LanguageBuild::Make(config, dictionary, shipped["packageVersion"].get<std::string>());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message, not two whole
    // files.
    EXPECT_TRUE(build.levelText == LanguageBuild::ReadFile("assets/levels/en.json"))
        << "assets/levels/en.json differs from a fresh run of levelgen --lang en";
    EXPECT_EQ(build.manifestEntry, shipped);
}

}  // namespace
}  // namespace LevelGen
