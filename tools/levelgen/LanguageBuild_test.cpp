#include "tools/levelgen/LanguageBuild.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/levelgen/Sha256.h"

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
    ASSERT_TRUE(shipped.is_object()) << "the manifest has no English entry";

    std::string list;
    try {
        list = LanguageBuild::ReadFile(dictionary / config.dictionary);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << (dictionary / config.dictionary).string() << " is not installed (package wamerican)";
    }
    if (Sha256::Hex(list) != shipped["listSha256"]) {
        GTEST_SKIP() << "the installed wamerican differs from the one the shipped list was made from ("
                     << shipped["packageVersion"].get<std::string>() << ", SHA-256 "
                     << shipped["listSha256"].get<std::string>() << ")";
    }
    LanguageBuild build =
        LanguageBuild::Make(config, dictionary, shipped["packageVersion"].get<std::string>());
    EXPECT_TRUE(build.levelText == LanguageBuild::ReadFile("assets/levels/en.json"))
        << "assets/levels/en.json differs from a fresh run of levelgen --lang en";
    EXPECT_EQ(build.manifestEntry, shipped);
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first padding block.
    EXPECT_EQ(Sha256::Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Sha256::Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace LevelGen
