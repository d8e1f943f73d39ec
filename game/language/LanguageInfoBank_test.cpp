/*
 * Checks LanguageInfoBank against two sets of assets. The first fixture writes a small catalogue
 * with its records into a temporary folder, so a test can change, break or delete files before
 * Instance() reads them; the second points the engine at the repository's own assets folder and
 * checks the content there. The bank, the loaded resources, the remote values and the assets
 * folder are shared by the whole process, so the fixtures reset them around a test. Within a test
 * the order matters: files and remote values come first, then the first Instance() call, because
 * the active and online sets are read once and kept until ResetForTests().
 */
#include "game/language/LanguageInfoBank.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Random.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/data/OstrelJson.h"

namespace {

namespace fs = std::filesystem;
using Language = LanguageInfoBank::Language;
using Zorv::Ostrel::Admin::RemoteConfigPanel;
using Zorv::Ostrel::GameData::RemoteConfigManager;

// The parent folders are created first because an ofstream does not make directories and would
// write nothing without them. An existing file is replaced, and binary mode keeps the bytes as
// given.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A catalogue of Turkish, English and German, in that order, in an assets folder of its own.
class LanguageInfoBankTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and the test's name keep test processes that run at the same time out of
        // each other's folder. A folder left behind by an earlier run that ended before TearDown
        // is removed before the new files are written.
        _assets =
            fs::temp_directory_path() / ("language_info_bank_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_assets);
        // The two arrays are parallel: the key at an index belongs to the value at the same index.
        // The values are paths without ".json", which WriteRecord adds when it writes the files.
        WriteText(_assets / "LanguageInfoBank.json", R"({"_languageDataDict": {
            "m_keys": ["Turkish", "English", "German"],
            "m_values": ["LanguageInfo/Turkish", "LanguageInfo/English", "LanguageInfo/German"]}})");
        WriteRecord("Turkish", "tr", {"flags/tr_0"});
        // English gets two flags while the others get one, so a test can check both the number and
        // the order of a record's flags.
        WriteRecord("English", "en", {"flags/en_0", "flags/en_1"});
        WriteRecord("German", "de", {"flags/de_0"});
        Engine::ResourcePath::SetAssetsFolder(_assets);
        // Whatever an earlier test loaded came from another folder, so it is dropped once the new
        // folder is set.
        Engine::Resources::UnloadAll();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        RemoteConfigManager::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        // Forgets the bank and the sets it read, so the next Instance() call starts from this
        // test's files and remote values.
        LanguageInfoBank::ResetForTests();
    }
    // The shared state is put back first, and the folder is deleted last, when the engine no
    // longer points at it.
    void TearDown() override {
        LanguageInfoBank::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        fs::remove_all(_assets);
    }

    // Builds the record's JSON by joining strings. English with two flags becomes "_code" en,
    // "_flags" ["flags/en_0", "flags/en_1"], "_logo" logos/en and "_levelData" levels/en. Nothing
    // is escaped, so the arguments must not contain quotes or backslashes.
    void WriteRecord(const std::string& member, const std::string& code,
                     const std::vector<std::string>& flags) {
        std::string flagList;
        // The list is empty only before the first flag, so that one gets a bare opening quote and
        // later ones get a comma in front.
        for (const std::string& flag : flags) flagList += (flagList.empty() ? "\"" : ", \"") + flag + "\"";
        WriteText(_assets / "LanguageInfo" / (member + ".json"),
                  R"({"_code": ")" + code + R"(", "_flags": [)" + flagList + R"(], "_logo": "logos/)" + code +
                      R"(", "_levelData": "levels/)" + code + "\"}");
    }
    // Must run before the first Instance() call after a reset; a value set later does not reach
    // the sets.
    static void SetRemote(const std::string& key, const std::string& value) {
        RemoteConfigPanel::ModifiedParametersDict().Set(key, value);
    }

    fs::path _assets;
    // Constructed with the fixture, before SetUp runs, so the error lines a test counts include
    // those logged while it was being set up.
    Engine::Console::Capture _console;
};

TEST_F(LanguageInfoBankTest, TheCatalogueKeepsTheAssetsOrderAndRecords) {
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->GetLanguages(),
              (std::vector<Language>{Language::Turkish, Language::English, Language::German}));
    const std::shared_ptr<LanguageInfo> english = bank->GetLanguageInfo(Language::English);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->Code(), "en");
    ASSERT_EQ(english->Flags().size(), 2u);
    EXPECT_EQ(english->Flags()[0].name, "flags/en_0");
    EXPECT_EQ(english->Flags()[1].name, "flags/en_1");
    EXPECT_EQ(english->Logo().name, "logos/en");
    EXPECT_EQ(english->LevelData().name, "levels/en");
    // Compares the shared pointers, not the contents.
    EXPECT_NE(english, bank->GetLanguageInfo(Language::Turkish)) << "each language has its own record";
    EXPECT_TRUE(bank->LanguageAvailable(Language::German));
    EXPECT_FALSE(bank->LanguageAvailable(Language::Korean));
    // A second call hands out the same object instead of loading another bank.
    EXPECT_EQ(LanguageInfoBank::Instance().Get(), bank.Get());
    // The sprites and the level file named by the records do not exist in this folder, so this
    // also shows that reading a record's names reports no error about the files behind them.
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(LanguageInfoBankTest, AnUnavailableLanguageFallsBackToEnglishThenTheFirstEntry) {
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->AvailableOrFallback(Language::German), Language::German);
    EXPECT_EQ(bank->AvailableOrFallback(Language::Korean), Language::English);
    // German goes in before Turkish, the reverse of the assets file. Expecting German below
    // therefore proves that the fallback takes the first entry of the current catalogue, not of
    // the file. The records are fetched while the old catalogue is still in place.
    auto withoutEnglish = std::make_shared<LanguageDataDict>();
    withoutEnglish->Set(Language::German, bank->GetLanguageInfo(Language::German));
    withoutEnglish->Set(Language::Turkish, bank->GetLanguageInfo(Language::Turkish));
    bank->SetCatalogue(withoutEnglish);
    EXPECT_EQ(bank->AvailableOrFallback(Language::Korean), Language::German);
    // A null catalogue counts as an empty one: there is nothing to fall back to, so the result is
    // nullopt instead of a language that has no record.
    bank->SetCatalogue(nullptr);
    EXPECT_EQ(bank->AvailableOrFallback(Language::Korean), std::nullopt);
    EXPECT_TRUE(_console.ErrorLines().empty()) << "the fallback only reads";
}

TEST_F(LanguageInfoBankTest, AMissingLanguageThrowsKeyNotFoundNamingIt) {
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    // Caught by hand rather than with EXPECT_THROW because the message has to be read too. An
    // exception of another type is not caught here and fails the test.
    try {
        bank->GetLanguageInfo(Language::Korean);
        FAIL() << "no exception";
    } catch (const System::KeyNotFoundException& e) {
        EXPECT_NE(std::string(e.Message()).find("'Korean'"), std::string::npos) << e.Message();
    }
}

TEST_F(LanguageInfoBankTest, TheSetsReadMemberNamesInAnyCaseAndNumbers) {
    // One remote value, used for both sets, and the languages that must then count as active and
    // online.
    struct Case {
        const char* what;
        std::optional<std::string> value;
        std::vector<Language> active;
    };
    // A missing value and an unreadable one mean "no restriction", while an empty array is a real
    // set that excludes the whole catalogue. The number 15 selects German. Korean reads as a
    // language but has no entry here, so it drops out of the result.
    const Case cases[] = {
        {"names in any case and a number",
         std::string(R"(["english", "TURKISH", 15])"),
         {Language::Turkish, Language::English, Language::German}},
        {"no value: every catalogue language",
         std::nullopt,
         {Language::Turkish, Language::English, Language::German}},
        {"an empty array: none", std::string("[]"), {}},
        {"text that does not read: as no value",
         std::string("[\"English\""),
         {Language::Turkish, Language::English, Language::German}},
        {"a language outside the catalogue", std::string(R"(["Korean", "English"])"), {Language::English}},
    };
    for (const Case& c : cases) {
        // The sets survive until a reset, so without this the later cases would be checked against
        // the value of the first. The remote value is cleared as well, or the case without a value
        // would still see the one before it.
        LanguageInfoBank::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        if (c.value) {
            SetRemote("active_languages", *c.value);
            SetRemote("online_languages", *c.value);
        }
        Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
        ASSERT_TRUE(bank) << c.what;
        std::vector<Language> active;
        std::vector<Language> online;
        // Walking the catalogue gives the results in catalogue order whatever the order of the
        // value: english, TURKISH, 15 comes out as Turkish, English, German.
        for (Language language : bank->GetLanguages()) {
            if (bank->LanguageActive(language)) active.push_back(language);
            if (bank->LanguageOnline(language)) online.push_back(language);
        }
        EXPECT_EQ(active, c.active) << c.what;
        EXPECT_EQ(online, c.active) << c.what;
        // Afrikaans is not in the catalogue, so it must stay inactive even in the cases where no
        // value restricts the set.
        EXPECT_FALSE(bank->LanguageActive(Language::Afrikaans)) << c.what;
    }
}

TEST_F(LanguageInfoBankTest, TheSetKeepsTheRemoteValuesOrder) {
    // Four entries give three languages: "English" repeats "english" in another case, and the
    // repeat is dropped while the first one keeps its place.
    SetRemote("active_languages", R"(["english", "TURKISH", 15, "English"])");
    // Called for its side effect: the first call reads the remote values into the static sets that
    // are checked next.
    LanguageInfoBank::Instance();
    ASSERT_TRUE(LanguageInfoBank::ActiveLanguages().has_value());
    std::vector<Language> read(LanguageInfoBank::ActiveLanguages()->begin(),
                               LanguageInfoBank::ActiveLanguages()->end());
    EXPECT_EQ(read, (std::vector<Language>{Language::English, Language::Turkish, Language::German}));
    // No online value was set, and that is kept apart from an empty set: the optional itself is
    // empty.
    EXPECT_FALSE(LanguageInfoBank::OnlineLanguages().has_value());
}

TEST_F(LanguageInfoBankTest, ActiveAndOnlineAreSeparateSets) {
    SetRemote("active_languages", R"(["English", "Turkish"])");
    SetRemote("online_languages", R"(["English"])");
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    EXPECT_TRUE(bank->LanguageActive(Language::Turkish));
    EXPECT_FALSE(bank->LanguageOnline(Language::Turkish));
    EXPECT_TRUE(bank->LanguageOnline(Language::English));
    // German has a catalogue entry but is in neither list, so having a record is not enough to be
    // active.
    EXPECT_FALSE(bank->LanguageActive(Language::German));
}

TEST_F(LanguageInfoBankTest, TheSetsAreReadOnceForTheRun) {
    SetRemote("active_languages", R"(["English"])");
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    EXPECT_FALSE(bank->LanguageActive(Language::German));
    // The value changes after the first read, so German must stay inactive for the existing bank.
    SetRemote("active_languages", R"(["German"])");
    EXPECT_FALSE(LanguageInfoBank::Instance()->LanguageActive(Language::German));
    // Even a catalogue read again (the engine destroyed the first) keeps the sets of the first read.
    Engine::Resources::UnloadAll();
    // ResetForTests() would clear the sets together with the bank. Destroying just the object
    // leaves the sets in place and forces the next Instance() call to build a new bank.
    Engine::Object::DestroyImmediate(bank.Get());
    Engine::Ref<LanguageInfoBank> again = LanguageInfoBank::Instance();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->LanguageActive(Language::German));
    EXPECT_TRUE(again->LanguageActive(Language::English));
}

TEST_F(LanguageInfoBankTest, AMissingCatalogueLogsOneErrorAndReadsAsEmpty) {
    // Removed before the first Instance() call, so the bank meets the missing file on its first
    // load.
    fs::remove(_assets / "LanguageInfoBank.json");
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    ASSERT_TRUE(bank);
    EXPECT_TRUE(bank->GetLanguages().empty());
    EXPECT_FALSE(bank->LanguageAvailable(Language::English));
    EXPECT_FALSE(bank->LanguageActive(Language::English));
    EXPECT_THROW(bank->GetLanguageInfo(Language::English), System::KeyNotFoundException);
    // One more call after several reads: the missing file is reported once, not again for each
    // use, which the count of one below checks.
    LanguageInfoBank::Instance();
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
}

TEST_F(LanguageInfoBankTest, AnEntryWhoseRecordIsMissingIsLeftOut) {
    // The catalogue still lists English; just the record it points to is gone. The two other
    // entries must keep their order, and English must behave like a language that was never
    // listed.
    fs::remove(_assets / "LanguageInfo" / "English.json");
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    EXPECT_EQ(bank->GetLanguages(), (std::vector<Language>{Language::Turkish, Language::German}));
    EXPECT_FALSE(bank->LanguageAvailable(Language::English));
    EXPECT_THROW(bank->GetLanguageInfo(Language::English), System::KeyNotFoundException);
}

TEST_F(LanguageInfoBankTest, ACorruptCatalogueReadsAsEmptyWithoutThrowing) {
    // In turn: JSON that breaks off, a root of the wrong type, a key without a value, a key that
    // names no language, and a record path that begins with "..". None of them may yield an entry
    // or an exception.
    for (const char* text :
         {"{", "[]", R"({"_languageDataDict": {"m_keys": ["English"], "m_values": []}})",
          R"({"_languageDataDict": {"m_keys": ["Nope"], "m_values": ["LanguageInfo/English"]}})",
          R"({"_languageDataDict": {"m_keys": [10], "m_values": ["../LanguageInfo/English"]}})"}) {
        LanguageInfoBank::ResetForTests();
        // The path is the same in each round, so whatever was loaded from it is dropped before the
        // file is rewritten.
        Engine::Resources::UnloadAll();
        WriteText(_assets / "LanguageInfoBank.json", text);
        // Declared outside the macro so that the assignment can be tested for exceptions and the
        // result still be used afterwards.
        Engine::Ref<LanguageInfoBank> bank;
        ASSERT_NO_THROW(bank = LanguageInfoBank::Instance()) << text;
        ASSERT_TRUE(bank) << text;
        EXPECT_TRUE(bank->GetLanguages().empty()) << text;
    }
}

TEST_F(LanguageInfoBankTest, ASeededRandomLevelReachesEveryBoard) {
    WriteText(_assets / "levels" / "en.json", R"([
        {"gameID": "1", "board": "AAAABBBBCCCCDDDD", "words": ["ABC"], "timeRemaining": 120.0},
        {"gameID": "2", "board": "EEEEFFFFGGGGHHHH", "words": ["EFG"], "timeRemaining": 120.0},
        {"gameID": "3", "board": "IIIIJJJJKKKKLLLL", "words": ["IJK"], "timeRemaining": 120.0}])");
    // The generator's state is shared with other code, so it is saved here and put back after the
    // draws. The fixed seed makes the sequence the same on each run.
    const Engine::Random::State saved = Engine::Random::GetState();
    Engine::Random::InitState(1234);
    const std::shared_ptr<LanguageInfo> english =
        LanguageInfoBank::Instance()->GetLanguageInfo(Language::English);
    std::set<std::string> seen;
    // With three equally likely boards, the chance that a given one is missed in 100 draws is
    // (2/3)^100, about 2.5e-18, so a missing id points to a board the draw cannot reach.
    for (int draw = 0; draw < 100; ++draw) {
        std::shared_ptr<GameInfoData> level = english->GetRandomLevel();
        ASSERT_TRUE(level);
        seen.insert(level->gameID);
        EXPECT_EQ(level->words.size(), 1u);
    }
    Engine::Random::SetState(saved);
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(LanguageInfoBankTest, ABrokenLevelListGivesTheSampleBoardWithOneError) {
    // A default-constructed GameInfoData is the expected fallback, so the test follows the
    // defaults of that type instead of repeating their values.
    const GameInfoData sample;
    // The nullopt entry stands for a missing file; the rest are contents that hold no usable
    // level, from empty text and an empty array to a list whose only element is null.
    const std::optional<std::string> lists[] = {std::nullopt,
                                                std::string(""),
                                                std::string("[]"),
                                                std::string("{}"),
                                                std::string("[{\"gameID\": \"1\""),
                                                std::string("null"),
                                                std::string("[null]"),
                                                std::string("7")};
    const std::shared_ptr<LanguageInfo> german =
        LanguageInfoBank::Instance()->GetLanguageInfo(Language::German);
    for (const std::optional<std::string>& list : lists) {
        // Removing a file that does not exist is not an error, so this also works in the first
        // round, before any list has been written.
        fs::remove(_assets / "levels" / "de.json");
        if (list) WriteText(_assets / "levels" / "de.json", *list);
        // Cleared in each round so that the count of one below belongs to this list alone.
        _console.Clear();
        std::shared_ptr<GameInfoData> level;
        ASSERT_NO_THROW(level = german->GetRandomLevel()) << list.value_or("(missing)");
        ASSERT_TRUE(level);
        EXPECT_EQ(level->gameID, sample.gameID);
        EXPECT_EQ(level->board, sample.board);
        EXPECT_EQ(level->words, sample.words);
        EXPECT_EQ(_console.ErrorLines().size(), 1u) << list.value_or("(missing)");
    }
}

}  // namespace

namespace {

// Three parent steps lead from game/language/LanguageInfoBank_test.cpp to the folder that holds
// "game", and "assets" lies beside it. If this file moves to another depth, the number of steps
// must change with it.
const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// Uses the real assets in place and writes nothing to them, so unlike the first fixture it has no
// folder to build or delete.
class ShippedLanguagesTest : public ::testing::Test {
public:
    void SetUp() override {
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        Engine::Resources::UnloadAll();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        RemoteConfigManager::ResetForTests();
        // Overrides left in the panel would hide the default values that the last test relies on.
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        LanguageInfoBank::ResetForTests();
    }
    void TearDown() override {
        LanguageInfoBank::ResetForTests();
        RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
    }

    Engine::Console::Capture _console;
};

TEST_F(ShippedLanguagesTest, TheCatalogueListsFourteenLanguagesWithUniqueCodes) {
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    ASSERT_TRUE(bank);
    const std::vector<Language> expected{
        Language::English,
        Language::German,
        Language::French,
        Language::Spanish,
        Language::Italian,
        Language::Portuguese,
        Language::PortuguesePortugal,
        Language::Dutch,
        Language::Polish,
        Language::Swedish,
        Language::Norwegian,
        Language::Danish,
        Language::Ukrainian,
        Language::Bulgarian,
    };
    // Parallel to the list above by index: index 5, Portuguese, has the code "pt-br", and index 6,
    // PortuguesePortugal, has "pt". A new language needs an entry at the same place in both.
    const std::vector<std::string> codes{"en", "de", "fr", "es", "it", "pt-br", "pt",
                                         "nl", "pl", "sv", "nb", "da", "uk",    "bg"};
    // Stops the test when the lists differ, because the loop looks up each expected language and a
    // missing one would throw.
    ASSERT_EQ(bank->GetLanguages(), expected);
    int flagCount = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(expected[i]);
        EXPECT_EQ(info->Code(), codes[i]);
        EXPECT_EQ(info->Logo().name, "logos/" + codes[i]);
        EXPECT_EQ(info->LevelData().name, "levels/" + codes[i]);
        const size_t flags = expected[i] == Language::English ? 2u : 1u;
        ASSERT_EQ(info->Flags().size(), flags) << codes[i];
        for (size_t f = 0; f < flags; ++f) {
            EXPECT_EQ(info->Flags()[f].name, "flags/" + codes[i] + "_" + std::to_string(f));
            // A name in the record is not enough: loading the sprite checks that the image behind
            // it can be found.
            EXPECT_TRUE(Engine::Resources::LoadSprite(info->Flags()[f].name)) << info->Flags()[f].name;
        }
        EXPECT_TRUE(Engine::Resources::LoadSprite(info->Logo().name)) << info->Logo().name;
        flagCount += static_cast<int>(flags);
    }
    // Thirteen languages with one flag and English with two make 15, which is also what the
    // selection popup's grid of 3 columns and 5 rows has room for.
    EXPECT_EQ(flagCount, 15);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

// Whether `word` can be traced on the 4x4 board through neighbouring cells, each cell at most once: a
// plain search of its own, so the check does not lean on the generator's solver.
bool Traceable(const std::u32string& board, const std::u32string& word) {
    // Marks the cells on the path being tried; a cell is released again when the search steps back
    // from it.
    bool used[16] = {};
    // Answers whether the word from position `at` on can be traced starting at `cell`. It is a
    // std::function because the lambda has to call itself by name. An empty word gives false,
    // since its terminating null matches no letter.
    std::function<bool(int, std::size_t)> from = [&](int cell, std::size_t at) {
        if (used[cell] || board[static_cast<std::size_t>(cell)] != word[at]) return false;
        if (at + 1 == word.size()) return true;
        used[cell] = true;
        // Cells are numbered row by row: cell 6 is row 1, column 2, and its neighbour one down and
        // one to the left is 2 * 4 + 1 = 9.
        const int row = cell / 4;
        const int column = cell % 4;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = row + dr;
                const int c = column + dc;
                // Skips the cell itself and positions off the board. Without the column check,
                // column 4 of row 1 would become cell 8, the start of the next row, and words
                // could wrap around the edge.
                if ((dr == 0 && dc == 0) || r < 0 || r > 3 || c < 0 || c > 3) continue;
                if (from(r * 4 + c, at + 1)) {
                    used[cell] = false;
                    return true;
                }
            }
        }
        // No neighbour led to the end, so the cell is freed for other routes that reach it in a
        // different order.
        used[cell] = false;
        return false;
    };
    for (int cell = 0; cell < 16; ++cell) {
        if (from(cell, 0)) return true;
    }
    return false;
}

TEST_F(ShippedLanguagesTest, EveryLevelListHasTwoHundredPlayableBoards) {
    using Zorv::Ostrel::Tools::JsonObject;
    using Zorv::Ostrel::Tools::OstrelJson;
    const std::optional<std::string> manifestText = Engine::Resources::LoadText("levels/manifest", "json");
    ASSERT_TRUE(manifestText.has_value());
    const JsonObject manifest = OstrelJson::Deserialize(*manifestText);
    // Alphabets by language code, decoded so that one element is one letter; searching the encoded
    // bytes could match part of a character.
    System::Dictionary<std::string, std::u32string> alphabets;
    for (const JsonObject& entry : *manifest.DictValue()->Get("languages").ArrayValue()) {
        alphabets.Set(entry.DictValue()->Get("code").ToString(),
                      System::Text::Decode(entry.DictValue()->Get("alphabet").ToString()));
    }
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    for (Language language : bank->GetLanguages()) {
        const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(language);
        // Adds the language code to failures inside the loop, which otherwise would not tell which
        // list they came from.
        SCOPED_TRACE(info->Code());
        ASSERT_TRUE(alphabets.ContainsKey(info->Code()));
        const std::u32string& alphabet = alphabets.Get(info->Code());
        const std::optional<std::string> text = info->LevelDataText();
        ASSERT_TRUE(text.has_value());
        const auto levels = OstrelJson::Deserialize<std::vector<std::shared_ptr<GameInfoData>>>(*text);
        ASSERT_EQ(levels.size(), 200u);
        std::set<std::string> ids;
        for (const std::shared_ptr<GameInfoData>& level : levels) {
            ASSERT_TRUE(level);
            ids.insert(level->gameID);
            const std::u32string board = System::Text::Decode(level->board);
            // Counted after decoding, because 16 Cyrillic letters take 32 bytes in UTF-8. It has
            // to be an ASSERT: Traceable reads cells 0 to 15 without checking the size.
            ASSERT_EQ(board.size(), 16u) << level->gameID;
            for (char32_t letter : board) {
                EXPECT_NE(alphabet.find(letter), std::u32string::npos)
                    << level->gameID << ": " << level->board;
            }
            // A set drops repeats, so equal sizes mean that no word is listed twice, and the
            // minimum of 40 counts different words.
            std::set<std::string> unique(level->words.begin(), level->words.end());
            EXPECT_EQ(unique.size(), level->words.size()) << level->gameID;
            EXPECT_GE(unique.size(), 40u) << level->gameID;
            for (const std::string& word : level->words) {
                const std::u32string letters = System::Text::Decode(word);
                EXPECT_GE(letters.size(), 3u) << word;
                EXPECT_LE(letters.size(), 10u) << word;
                EXPECT_TRUE(Traceable(board, letters))
                    << level->gameID << ": " << word << " on " << level->board;
            }
        }
        // The set is new for each language, so an id must be unique within its own list but may
        // occur in another language's.
        EXPECT_EQ(ids.size(), 200u) << "ids are unique";
    }
}

TEST_F(ShippedLanguagesTest, TheDefaultsMakeEveryLanguageActiveAndOnline) {
    // SetUp has reset the remote values, so the defaults must be put in place before the first
    // Instance() call; with no value at all the sets would stay unset.
    RemoteConfigManager::EarlyInit();
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    // The sets are checked directly because LanguageActive() is also true for a catalogue language
    // when no value was read, which would hide missing defaults.
    ASSERT_TRUE(LanguageInfoBank::ActiveLanguages().has_value());
    ASSERT_TRUE(LanguageInfoBank::OnlineLanguages().has_value());
    EXPECT_EQ(LanguageInfoBank::ActiveLanguages()->Count(), 14);
    EXPECT_EQ(LanguageInfoBank::OnlineLanguages()->Count(), 14);
    for (Language language : bank->GetLanguages()) {
        EXPECT_TRUE(LanguageInfoBank::ActiveLanguages()->Contains(language))
            << System::Enum::ToString(language);
        EXPECT_TRUE(LanguageInfoBank::OnlineLanguages()->Contains(language))
            << System::Enum::ToString(language);
    }
}

}  // namespace
