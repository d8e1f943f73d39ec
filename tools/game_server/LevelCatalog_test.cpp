/*
 * Tests catalog loading from folders and from texts held in memory, and the Classic maximum on its
 * own. The folder tests read paths relative to the working directory, so they must run where those
 * paths resolve. The refusal tests compare whole messages, which pins down which check fired and
 * not just that one did.
 */
#include "tools/game_server/LevelCatalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace StandIn {
namespace {

// The smallest valid manifest and list. Most refusal cases pair one of them with a broken partner,
// so the expected message can come only from the broken side.
const std::string kManifest = R"({"languages": [{"member": "English", "code": "en", "file": "en.json"}]})";
const std::string kList =
    R"([{"gameID": "1", "board": "ABCDEFGHIJKLMNOP", "words": ["ABC"], "timeRemaining": 120.0}])";

TEST(LevelCatalogTest, ReadsTheShippedFixture) {
    LevelCatalog catalog = LevelCatalog::Load("tools/game_server/testdata/levels");
    ASSERT_EQ(catalog.Languages().size(), 2u);
    const LanguageLevels* english = catalog.Find("en");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->member, "English");
    ASSERT_EQ(english->levels.size(), 3u);
    EXPECT_EQ(english->levels[0].classicMaximum, 29);
    EXPECT_EQ(catalog.Find("de")->levels[0].board, "HAUSBAUMÄPFELSEE");  // 16 letters, 17 bytes
    EXPECT_EQ(catalog.Find("fr"), nullptr);
}

// Checks properties, not exact figures, so boards can be added to the lists without touching this
// test.
TEST(LevelCatalogTest, ReadsTheCommittedLevelLists) {
    LevelCatalog catalog = LevelCatalog::Load("assets/levels");
    ASSERT_NE(catalog.Find("en"), nullptr);
    EXPECT_EQ(catalog.Find("en")->member, "English");
    for (const LanguageLevels& language : catalog.Languages()) {
        SCOPED_TRACE(language.code);
        EXPECT_FALSE(language.levels.empty());
        // Above zero means that the board has at least one word of 3 to 10 letters.
        for (const Level& level : language.levels) EXPECT_GT(level.classicMaximum, 0);
    }
}

TEST(LevelCatalogTest, ClassicMaximumCountsThreeToTenLetters) {
    struct Case {
        std::vector<std::string> words;
        int maximum;
    };
    // The cases sit on both sides of each bound: 2 and 11 letters count nothing, 3 and 10 count.
    // "ÄPFEL" is 5 code points and gives 2 * 3 + 1 = 7; counting its 6 bytes would give 3 * 4 + 1
    // = 13.
    const Case cases[] = {
        {{"ABC", "BCD", "ABCDE"}, 9},  // 1 + 1 + 7
        {{}, 0},
        {{"AB", "ABCDEFGHIJK"}, 0},  // outside 3..10
        {{"ABCDEFGHIJ"}, 57},        // 7 * 8 + 1
        {{"ÄPFEL"}, 7},              // code points, not bytes
        {{"\xFF\xFE\xFD"}, 0},       // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(LevelCatalog::ClassicMaximum(c.words), c.maximum);
}

TEST(LevelCatalogTest, RefusesBrokenManifestsAndLists) {
    struct Case {
        std::string manifest;
        std::string list;
        std::string message;
    };
    // Only one list text is supplied, under the name "en.json", so a manifest that names
    // "other.json" reaches the "cannot be read" branch without touching the disk.
    const Case cases[] = {
        {"{", kList, "manifest.json: expected {\"languages\": [...]}"},
        {"[]", kList, "manifest.json: expected {\"languages\": [...]}"},
        {R"({"languages": {}})", kList, "manifest.json: expected {\"languages\": [...]}"},
        {R"({"languages": [5]})", kList, "manifest.json: a language is not an object"},
        {R"({"languages": [{"member": "English", "code": "en"}]})", kList,
         "manifest.json: a language has no \"file\" text"},
        {R"({"languages": [{"member": "English", "code": "en", "file": "other.json"}]})", kList,
         "other.json: cannot be read"},
        {kManifest, "{}", "en.json: not a JSON array"},
        {kManifest, "[", "en.json: not a JSON array"},
        {kManifest, "[]", "en.json: no boards"},
        {kManifest, "[7]", "en.json: entry 0: not an object"},
        {kManifest, R"([{"board": "ABC", "words": []}])", "en.json: entry 0: the board is not 16 letters"},
        {kManifest, R"([{"board": "ABCDEFGHIJKLMNOP"}])", "en.json: entry 0: no word array"},
        {kManifest, R"([{"board": "ABCDEFGHIJKLMNOP", "words": [1]}])",
         "en.json: entry 0: a word is not text"},
        {R"({"languages": [{"member": "A", "code": "en", "file": "en.json"},
                           {"member": "B", "code": "en", "file": "en.json"}]})",
         kList, "manifest.json: code repeated: en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            LevelCatalog::FromTexts(c.manifest, {{"en.json", c.list}});
            // ADD_FAILURE records the failure without throwing or returning, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The file "../secret.json" is not created here. A read attempted before the name check would
// therefore report "cannot be read", and the exact message shows that the name is refused first.
TEST(LevelCatalogTest, ListFilesStayInsideTheFolder) {
    // The process id keeps test processes running at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("levels_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(folder / "manifest.json")
        << R"({"languages": [{"member": "English", "code": "en", "file": "../secret.json"}]})";
    try {
        LevelCatalog::Load(folder.string());
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "manifest.json: bad file name: ../secret.json");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace StandIn
