/*
 * Checks parsing, seed mixing, error messages and folder loading with small configs, then the
 * shipped configs themselves. ConfigJson builds a valid config from a few arguments, and each bad
 * case spoils one thing in it. The loading test writes real files to a temporary folder, while the
 * last test reads the folder named by LEVELGEN_LANGUAGES_DIR and so fails when a shipped config
 * breaks a rule that Parse does not check.
 */
#include "tools/levelgen/LanguageConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tools/levelgen/TestConfigs.h"

namespace LevelGen {
namespace {

using Testing::ConfigJson;

// The fold from É to E is accepted although E is not among the letters ABCÄ: Parse does not
// compare the fold map with the alphabet.
TEST(LanguageConfig, ReadsEveryField) {
    LanguageConfig config = LanguageConfig::Parse(
        ConfigJson("de", "de_DE", "ABCÄ",
                   ",\"fold\":{\"ẞ\":\"SS\",\"É\":\"E\"},\"namesDictionary\":\"american-english\"",
                   "ISO-8859-1", "keepCapitalised", 3));
    // ConfigJson forms the member name as M plus the code, and its seed is 7, as checked at the
    // end.
    EXPECT_EQ(config.member, "Mde");
    EXPECT_EQ(config.catalogueIndex, 3);
    EXPECT_EQ(config.icuLocale, "de_DE");
    EXPECT_EQ(config.encoding, Encoding::Latin1);
    EXPECT_EQ(config.nounRule, NounRule::KeepCapitalised);
    EXPECT_EQ(config.namesDictionary, "american-english");
    EXPECT_EQ(config.fold.at(U'ẞ'), U"SS");
    EXPECT_EQ(config.alphabet.Size(), 4);
    EXPECT_EQ(config.alphabet.IndexOf(U'Ä'), 3);  // ranks go by code point
    EXPECT_EQ(config.alphabet.DisplayOrder(), U"ABCÄ");
    EXPECT_EQ(config.seed, 7u);
}

TEST(LanguageConfig, BoardSeedMixesTheCode) {
    LanguageConfig en = LanguageConfig::Parse(ConfigJson("en", "en", "AB"));
    LanguageConfig de = LanguageConfig::Parse(ConfigJson("de", "de", "AB"));
    EXPECT_NE(en.BoardSeed(), de.BoardSeed());
    EXPECT_NE(en.BoardSeed(), en.seed);
    // Same code and seed, but another alphabet and position 9 instead of the default, so an equal
    // board seed shows that neither takes part.
    LanguageConfig enAgain =
        LanguageConfig::Parse(ConfigJson("en", "en", "ABC", "", "UTF-8", "dropCapitalised", 9));
    EXPECT_EQ(en.BoardSeed(), enAgain.BoardSeed());  // the catalogue position does not matter
}

TEST(LanguageConfig, BadConfigsNameTheirFault) {
    struct Case {
        std::string json;
        const char* message;
    };
    // The seed cases cut this text at its last seed field and add their own ending, so they rely
    // on the helper writing seed as the final field.
    const std::string good = ConfigJson("en", "en", "AB");
    // Each message is a part of the expected text, not the whole. The letter written as four bytes
    // is valid UTF-8, so it passes the decoder and is refused by the alphabet.
    const std::vector<Case> cases = {
        {"{", "not valid JSON"},
        {"[]", "JSON object"},
        {ConfigJson("../x", "en", "AB"), "not a plain name"},
        {ConfigJson("EN", "en", "AB"), "not a plain name"},
        {ConfigJson("en", "en", "AB", "", "UTF-16"), "encoding"},
        {ConfigJson("en", "en", "AB", "", "UTF-8", "sometimes"), "nounRule"},
        {ConfigJson("en", "en", "ABA"), "repeats a letter"},
        {ConfigJson("en", "en", ""), "1 to 64 letters"},
        {ConfigJson("en", "en", "A\xf0\x9f\x98\x80"), "BMP"},
        {ConfigJson("en", "en", "AB", ",\"fold\":{\"AB\":\"C\"}"), "not one letter"},
        {ConfigJson("en", "en", "AB", ",\"fold\":{\"A\":1}"), "must be text"},
        {ConfigJson("en", "en", "AB", ",\"fold\":[]"), "\"fold\" must be an object"},
        {ConfigJson("en", "en", "AB", "", "UTF-8", "dropCapitalised", 0, "/etc/passwd"), "plain file name"},
        {ConfigJson("en", "en", "AB", "", "UTF-8", "dropCapitalised", -1), "catalogueIndex"},
        {good.substr(0, good.rfind(",\"seed\"")) + ",\"seed\":-4}", "seed"},
        {good.substr(0, good.rfind(",\"seed\"")) + "}", "missing field \"seed\""},
        {"{\"member\":1}", "\"member\" must be text"},
    };
    for (const Case& c : cases) {
        // Only std::runtime_error is caught. An std::invalid_argument let through from the
        // alphabet would escape and fail the test.
        try {
            LanguageConfig::Parse(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(LanguageConfig, LoadAllSortsByCatalogueIndexAndRejectsRepeats) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("levelgen_configs_" + std::to_string(::getpid()));
    // A run that stopped at a failed assertion leaves its files behind; they would be loaded as
    // configs here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // LoadAll reads it.
        std::ofstream(folder / name) << text;
    };
    // File name, code and index are set against each other: a.json comes first by name but has
    // index 2, so only sorting by index puts aa in front. The text file must be skipped, as it
    // would not parse.
    write("a.json", ConfigJson("zz", "en", "AB", "", "UTF-8", "dropCapitalised", 2));
    write("b.json", ConfigJson("aa", "en", "AB", "", "UTF-8", "dropCapitalised", 1));
    write("notes.txt", "not a config");
    std::vector<LanguageConfig> configs = LanguageConfig::LoadAll(folder);
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0].code, "aa");
    EXPECT_EQ(configs[1].code, "zz");

    // Repeats the code aa under the free index 5, so only the code check can throw.
    write("c.json", ConfigJson("aa", "en", "AB", "", "UTF-8", "dropCapitalised", 5));
    EXPECT_THROW(LanguageConfig::LoadAll(folder), std::runtime_error);
    // Overwrites the same file with the free code cc and zz's index 2, so now only the index check
    // can throw.
    write("c.json", ConfigJson("cc", "en", "AB", "", "UTF-8", "dropCapitalised", 2));
    EXPECT_THROW(LanguageConfig::LoadAll(folder), std::runtime_error);
    std::filesystem::remove_all(folder);
    // The folder is gone, which must be an error and not an empty list.
    EXPECT_THROW(LanguageConfig::LoadAll(folder), std::runtime_error);
}

// The shipped configs: the catalogue's languages in its order, each with its own code and list.
TEST(LanguageConfig, ShippedConfigsAreTheCatalogue) {
    std::vector<LanguageConfig> configs = LanguageConfig::LoadAll(LEVELGEN_LANGUAGES_DIR);
    std::vector<std::string> codes;
    for (const LanguageConfig& config : configs) codes.push_back(config.code);
    // The order is that of catalogueIndex, so adding or moving a language means changing this list
    // too.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "de", "fr", "es", "it", "pt-br", "pt", "nl", "pl", "sv",
                                               "nb", "da", "uk", "bg"}));
    for (const LanguageConfig& config : configs) {
        bool latin1 = config.code == "sv" || config.code == "nb";
        EXPECT_EQ(config.encoding == Encoding::Latin1, latin1) << config.code;
        EXPECT_EQ(config.nounRule == NounRule::KeepCapitalised, config.code == "de") << config.code;
        for (const auto& [from, to] : config.fold) {
            // IndexOf is negative for a letter outside the alphabet. A fold key must therefore be
            // off the board and each letter of its replacement on it; otherwise folding would
            // alter a board letter or produce one no board has.
            EXPECT_LT(config.alphabet.IndexOf(from), 0) << config.code << ": folds a board letter";
            for (char32_t letter : to) EXPECT_GE(config.alphabet.IndexOf(letter), 0) << config.code;
        }
    }
    // Positions count from 0 in the list above: 12 is uk and 13 is bg.
    EXPECT_EQ(configs[12].alphabet.Size(), 33);  // Ukrainian
    EXPECT_EQ(configs[13].alphabet.Size(), 30);  // Bulgarian
}

}  // namespace
}  // namespace LevelGen
