/*
 * Runs the whole program in-process against a temporary folder and checks exit codes, messages and
 * files. AddLanguage writes a word list and its config, Run calls Main with the test folders
 * filled in, and Read fetches a produced file. Most tests generate once, alter one input, run
 * again and compare with the earlier output. The tests outside the fixture check the repository's
 * own word-list file and manifest, and the reading of package versions.
 */
#include "tools/levelgen/LevelGenProgram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tools/levelgen/LanguageBuild.h"
#include "tools/levelgen/TestConfigs.h"

namespace LevelGen {
namespace {

namespace fs = std::filesystem;

// A private folder with configs, word lists and an output folder; removed afterwards.
class LevelGenProgramTest : public ::testing::Test {
protected:
    // The folder is cleared first in case a run with the same process id was cut short. The status
    // file has a second package with another version, so a lookup that strayed past its own entry
    // would show.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("levelgen_program_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "languages");
        fs::create_directories(root_ / "dict");
        std::ofstream(root_ / "status") << "Package: wtest\nVersion: 1.2-3\n\nPackage: other\nVersion: 9\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every 3- and 4-letter string over five letters, lower case: rich enough for 200 boards.
    void AddLanguage(const std::string& code, int index, const std::string& letters, std::uint64_t seed = 7) {
        std::string words;
        // Five letters give 5 x 5 x 5 = 125 words of three letters and 625 of four, 750 in all.
        // Languages in one test use separate letters where their boards must not share words.
        for (char a : letters)
            for (char b : letters)
                for (char c : letters) {
                    words += std::string{a, b, c} + "\n";
                    for (char d : letters) words += std::string{a, b, c, d} + "\n";
                }
        // One line of each kind, so each of the two counters for skipped lines must come out as
        // exactly 1.
        words += "\xff\xfe\n" + std::string(300, 'a') + "\n";  // undecodable, too long
        std::ofstream(root_ / "dict" / code) << words;
        std::string json = Testing::ConfigJson(code, "en", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "UTF-8",
                                               "dropCapitalised", index, code);
        // The helper writes seed 7; the 8 is the length of that piece of text, quotes and colon
        // included. Searching from the end finds the field itself.
        json.replace(json.rfind("\"seed\":7"), 8, "\"seed\":" + std::to_string(seed));
        std::ofstream(root_ / "languages" / (code + ".json")) << json;
    }

    int Run(std::vector<std::string> arguments) {
        // The folder options come first in each run, so the defaults, which point at the
        // repository's own level folder, are not touched.
        std::vector<std::string> all = {"levelgen",
                                        "--languages",
                                        (root_ / "languages").string(),
                                        "--dict",
                                        (root_ / "dict").string(),
                                        "--out",
                                        (root_ / "out").string(),
                                        "--dpkg-status",
                                        (root_ / "status").string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<const char*> argv;
        // Taken only after all is complete, because adding strings could move them and leave these
        // pointers dangling. Main must finish while all still exists.
        for (const std::string& argument : all) argv.push_back(argument.c_str());
        // Cleared so that each check sees only the latest run's messages.
        out_.str("");
        err_.str("");
        return LevelGenProgram::Main(static_cast<int>(argv.size()), argv.data(), out_, err_);
    }

    std::string Read(const std::string& name) { return LanguageBuild::ReadFile(root_ / "out" / name); }

    fs::path root_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(LevelGenProgramTest, CommandLineErrors) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage"), std::string::npos);
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"--bogus"}), 2);
    EXPECT_EQ(Run({"--lang"}), 2);
    EXPECT_EQ(Run({"--all", "--verify", "x"}), 2);
    // Fails on the empty config folder before the output folder is created, as the next line
    // confirms.
    EXPECT_EQ(Run({"--all"}), 1);  // no configs: nothing is written
    EXPECT_FALSE(fs::exists(root_ / "out"));
    // One config is needed to get as far as the unknown code; without it the run would end with 1,
    // as above.
    AddLanguage("aa", 0, "abcde");
    EXPECT_EQ(Run({"--lang", "zz"}), 2);
    EXPECT_NE(err_.str().find("no config for \"zz\""), std::string::npos);
}

TEST_F(LevelGenProgramTest, ANewLanguageChangesNothingElse) {
    AddLanguage("aa", 0, "abcde");
    AddLanguage("bb", 1, "fghij");
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    std::string aa = Read("aa.json");
    std::string bb = Read("bb.json");
    auto manifest = nlohmann::json::parse(Read("manifest.json"));

    AddLanguage("ab", 2, "klmno");
    // The file name now comes before aa.json while index 2 still puts the language last, so the
    // old entries keep their places only if the index decides the order. The code inside the file
    // stays ab.
    fs::rename(root_ / "languages" / "ab.json", root_ / "languages" / "0.json");  // sorts first by file name
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    EXPECT_EQ(Read("aa.json"), aa);
    EXPECT_EQ(Read("bb.json"), bb);
    auto after = nlohmann::json::parse(Read("manifest.json"));
    ASSERT_EQ(after["languages"].size(), 3u);
    // Whole entries are compared, so seeds, hashes and counts of the older languages must all be
    // unchanged.
    EXPECT_EQ(after["languages"][0], manifest["languages"][0]);
    EXPECT_EQ(after["languages"][1], manifest["languages"][1]);
    EXPECT_EQ(after["languages"][2]["code"], "ab");

    const auto& entry = after["languages"][0];
    EXPECT_EQ(entry["file"], "aa.json");
    EXPECT_EQ(entry["packageVersion"], "1.2-3");
    EXPECT_EQ(entry["counts"]["undecodable"], 1);
    EXPECT_EQ(entry["counts"]["tooLong"], 1);
    // The undecodable and the overlong line are not among the words.
    EXPECT_EQ(entry["counts"]["words"], 125 + 625);
    EXPECT_EQ(entry["counts"]["levels"], 200);

    // The missing English alone makes the result 1. The other languages are still checked, as the
    // aa line in the output shows.
    EXPECT_EQ(Run({"--verify", (root_ / "out").string()}), 1);  // no English in this catalogue
    EXPECT_NE(err_.str().find("English"), std::string::npos);
    EXPECT_NE(out_.str().find("aa: checked and re-solved"), std::string::npos);
}

TEST_F(LevelGenProgramTest, OneLanguageKeepsTheOthersEntriesAndASeedChangesItsBoards) {
    AddLanguage("en", 0, "abcde");
    AddLanguage("bb", 1, "fghij");
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    std::string en = Read("en.json");
    std::string manifest = Read("manifest.json");
    ASSERT_EQ(Run({"--verify", (root_ / "out").string()}), 0) << err_.str();

    // Writes the same word list again with seed 8, so the changed boards can only come from the
    // seed.
    AddLanguage("en", 0, "abcde", 8);
    ASSERT_EQ(Run({"--lang", "en"}), 0) << err_.str();
    EXPECT_NE(Read("en.json"), en);
    auto before = nlohmann::json::parse(manifest);
    auto after = nlohmann::json::parse(Read("manifest.json"));
    // bb was not built in this run; its entry was carried over from the manifest on disk.
    EXPECT_EQ(after["languages"][1], before["languages"][1]);
    EXPECT_EQ(after["languages"][0]["seed"], 8);
}

TEST_F(LevelGenProgramTest, VerifyFindsAMissingWordByReSolving) {
    AddLanguage("en", 0, "abcde");
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    auto levels = nlohmann::ordered_json::parse(Read("en.json"));
    // Index 7 is level 8 in the messages, which count from 1. Taking out the fourth word leaves a
    // valid but incomplete list.
    levels[7]["words"].erase(3);  // still ordered and traceable; only the re-solve can tell
    std::ofstream(root_ / "out" / "en.json") << levels.dump();
    EXPECT_EQ(Run({"--verify", (root_ / "out").string()}), 1);
    EXPECT_NE(err_.str().find("en level 8: the re-solve finds"), std::string::npos) << err_.str();

    // A different word list: only the shape and the paths are checked, and that is said.
    std::ofstream(root_ / "dict" / "en", std::ios::app) << "edcba\n";
    // Regenerates from the longer list, which also replaces the damaged level file. The word added
    // next then makes the installed list differ from the new manifest.
    ASSERT_EQ(Run({"--all"}), 0);
    std::ofstream(root_ / "dict" / "en", std::ios::app) << "abcab\n";
    // Without --require-lists, a list that differs is reported and is not a failure.
    EXPECT_EQ(Run({"--verify", (root_ / "out").string()}), 0) << err_.str();
    EXPECT_NE(out_.str().find("not re-solved: en differs from the manifest's SHA-256"), std::string::npos);

    // A manifest code and file that lead out of the folder must be refused by name, since they are
    // used to form paths.
    auto manifest = nlohmann::ordered_json::parse(Read("manifest.json"));
    manifest["languages"][0]["code"] = "../en";
    manifest["languages"][0]["file"] = "../en.json";
    std::ofstream(root_ / "out" / "manifest.json") << manifest.dump();
    EXPECT_EQ(Run({"--verify", (root_ / "out").string()}), 1);
    EXPECT_NE(err_.str().find("is not a plain name"), std::string::npos) << err_.str();

    fs::remove(root_ / "out" / "manifest.json");
    // A folder without a manifest fails verification.
    EXPECT_EQ(Run({"--verify", (root_ / "out").string()}), 1);
}

// A language whose list cannot be re-solved is named with its package and both versions, and summed up
// at the end; --require-lists turns each into a failure.
TEST_F(LevelGenProgramTest, VerifyNamesEveryListItCannotReSolve) {
    AddLanguage("en", 0, "abcde");
    AddLanguage("bb", 1, "fghij");
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    const std::string dir = (root_ / "out").string();
    // The undamaged starting point: both languages are re-solved, and the error stream stays
    // empty.
    ASSERT_EQ(Run({"--verify", dir, "--require-lists"}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");

    // Same list, newer package: re-solved, and the version change is said.
    std::ofstream(root_ / "status") << "Package: wtest\nVersion: 1.2-4\n";
    // The hash still matches, so even --require-lists accepts the newer package.
    ASSERT_EQ(Run({"--verify", dir, "--require-lists"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("bb: checked and re-solved"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("bb: wtest 1.2-4 installed, the manifest's is 1.2-3; the list is the same"),
              std::string::npos)
        << out_.str();

    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* reason;  // what the note on bb says
    };
    // Each case damages only bb, so en must be re-solved in all of them. The expected versions
    // include 1.2-4 because the status file was rewritten above.
    const std::vector<Case> cases = {
        {"changed list", [&] { std::ofstream(root_ / "dict" / "bb", std::ios::app) << "jihgf\n"; },
         "bb: shape and paths checked; not re-solved: bb differs from the manifest's SHA-256 (wtest 1.2-4 "
         "installed, the manifest's is 1.2-3)"},
        {"missing list", [&] { fs::remove(root_ / "dict" / "bb"); },
         "is not installed (wtest 1.2-4 installed, the manifest's is 1.2-3)"},
        {"missing package",
         [&] {
             fs::remove(root_ / "dict" / "bb");
             std::ofstream(root_ / "status") << "Package: other\nVersion: 9\n";
         },
         "is not installed (wtest not installed, the manifest's is 1.2-3)"},
    };
    // Saved after the version change, so restoring returns to the 1.2-4 state that the cases
    // expect.
    const std::string list = LanguageBuild::ReadFile(root_ / "dict" / "bb");
    const std::string status = LanguageBuild::ReadFile(root_ / "status");
    for (const Case& c : cases) {
        c.damage();
        // The same damage is run twice: first as a warning with exit code 0, then below as a
        // failure with exit code 1.
        EXPECT_EQ(Run({"--verify", dir}), 0) << c.name << ": " << err_.str();
        EXPECT_NE(out_.str().find(c.reason), std::string::npos) << c.name << ": " << out_.str();
        EXPECT_NE(out_.str().find("en: checked and re-solved"), std::string::npos) << c.name;
        EXPECT_NE(err_.str().find("warning: 1 of 2 languages not re-solved: bb (wtest)"), std::string::npos)
            << c.name << ": " << err_.str();

        EXPECT_EQ(Run({"--verify", dir, "--require-lists"}), 1) << c.name;
        EXPECT_NE(err_.str().find("bb: not re-solved: "), std::string::npos) << c.name << ": " << err_.str();
        EXPECT_NE(err_.str().find("1 of 2 languages not re-solved: bb (wtest)"), std::string::npos)
            << c.name << ": " << err_.str();
        EXPECT_NE(out_.str().find("verify: problems found"), std::string::npos) << c.name;

        // Both files are put back after each case, since the next one starts from a whole folder.
        std::ofstream(root_ / "dict" / "bb", std::ios::binary | std::ios::trunc) << list;
        std::ofstream(root_ / "status", std::ios::binary | std::ios::trunc) << status;
    }
    // Passes only if the last case was fully undone. The line after it shows that --require-lists
    // without --verify is a command-line error.
    EXPECT_EQ(Run({"--verify", dir, "--require-lists"}), 0) << err_.str();
    EXPECT_EQ(Run({"--all", "--require-lists"}), 2);
}

// A regeneration names the files it changed and, per language, a list or package version that differs
// from the manifest it replaces.
TEST_F(LevelGenProgramTest, RegenerationSaysWhatChangedAndWhy) {
    AddLanguage("aa", 0, "abcde");
    AddLanguage("bb", 1, "fghij");
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    // The names come in catalogue order with the manifest last.
    EXPECT_NE(out_.str().find("levelgen: changed: aa.json bb.json manifest.json"), std::string::npos)
        << out_.str();
    // Nothing was altered, so all files come out byte for byte the same and there is no change to
    // explain.
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("levelgen: no file changed"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("previous manifest"), std::string::npos) << out_.str();

    std::ofstream(root_ / "status") << "Package: wtest\nVersion: 1.2-4\n";
    // The version is recorded in the manifest but has no effect on the boards, so the manifest is
    // the only file that changes. The line end in the expected text rules out further names.
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("aa: the same aa (wtest 1.2-3 then, 1.2-4 now)"), std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("levelgen: changed: manifest.json\n"), std::string::npos) << out_.str();

    std::ofstream(root_ / "status") << "Package: wtest\nVersion: 1.3-1\n";
    std::ofstream(root_ / "dict" / "bb", std::ios::app) << "jihgf\n";
    // Version and list both change here, but only bb is built. The message compares with 1.2-4,
    // the version recorded by the run before.
    ASSERT_EQ(Run({"--lang", "bb"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("bb: bb differs from the previous manifest's (wtest 1.2-4 then, 1.3-1 now)"),
              std::string::npos)
        << out_.str();
    // A language that was not asked for is not mentioned, although its package version changed
    // too.
    EXPECT_EQ(out_.str().find("aa:"), std::string::npos) << out_.str();

    // A damaged manifest to replace is not a reason to fail.
    std::ofstream(root_ / "out" / "manifest.json") << R"({"languages": [{"code": 5}, 7, {"code": "aa"}]})";
    // The damaged entries are a numeric code, a bare number and an aa entry with no other fields.
    // All must be tolerated while previous entries are looked up and compared.
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    // The manifest follows directly after "changed:", so no level list was rewritten.
    EXPECT_NE(out_.str().find("changed: manifest.json"), std::string::npos) << out_.str();
}

TEST_F(LevelGenProgramTest, AFailingLanguageWritesNothing) {
    AddLanguage("en", 0, "abcde");
    AddLanguage("bb", 1, "fghij");
    ASSERT_EQ(Run({"--all"}), 0) << err_.str();
    std::string manifest = Read("manifest.json");
    std::string en = Read("en.json");

    // en comes first in the catalogue and is built before bb fails. Its file staying the same
    // shows that writing waits until all languages are made.
    AddLanguage("en", 0, "abcde", 99);                // would change en.json
    std::ofstream(root_ / "dict" / "bb") << "abc\n";  // too poor for 200 boards
    EXPECT_EQ(Run({"--all"}), 1);
    EXPECT_NE(err_.str().find("levelgen: only 0 boards"), std::string::npos) << err_.str();
    EXPECT_EQ(Read("en.json"), en);
    EXPECT_EQ(Read("manifest.json"), manifest);

    // A missing list fails in a different way from a poor one, and must leave the files alone just
    // the same.
    fs::remove(root_ / "dict" / "bb");
    EXPECT_EQ(Run({"--all"}), 1);
    EXPECT_NE(err_.str().find("cannot read"), std::string::npos) << err_.str();
    EXPECT_EQ(Read("en.json"), en);
}

// scripts/levels and .ci/run install scripts/wordlists.txt: it must hold every config's package, or a
// fresh machine cannot make or re-solve that language.
TEST(LevelGenShipped, TheWordListFileNamesEveryConfigsPackage) {
    std::ifstream file("scripts/wordlists.txt");
    // The path is relative, so the result depends on the folder the test is started in.
    ASSERT_TRUE(file) << "run from the repository root";
    std::set<std::string> listed;
    for (std::string line; std::getline(file, line);) {
        // Cuts a comment, then trims both ends. Without a # the whole line is kept, and a line of
        // blanks becomes empty and is skipped.
        line = line.substr(0, line.find('#'));
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) listed.insert(line);
    }
    std::set<std::string> wanted;
    for (const LanguageConfig& config : LanguageConfig::LoadAll(LEVELGEN_LANGUAGES_DIR)) {
        wanted.insert(config.package);
        // The config names a names list but not its package, so the package is given here by hand.
        // Another names list would need its own line.
        if (!config.namesDictionary.empty()) wanted.insert("wamerican");  // american-english
    }
    // Equality works both ways: a package that no config uses fails as well as a missing one.
    EXPECT_EQ(listed, wanted);

    // The shipped manifest names the same package per language as its config.
    auto manifest = nlohmann::json::parse(LanguageBuild::ReadFile("assets/levels/manifest.json"));
    for (const LanguageConfig& config : LanguageConfig::LoadAll(LEVELGEN_LANGUAGES_DIR)) {
        // Without this flag, a language missing from the manifest would pass, since the comparison
        // inside the loop would not run.
        bool found = false;
        for (const auto& entry : manifest["languages"]) {
            if (entry["code"] != config.code) continue;
            found = true;
            EXPECT_EQ(entry["package"], config.package) << config.code;
        }
        EXPECT_TRUE(found) << config.code;
    }
}

TEST(LanguageBuild, PackageVersionFromDpkgStatus) {
    const std::string status =
        "Package: a\nStatus: ok\nVersion: 1\n\nPackage: wamerican\nVersion: 2020.12.07-2\n";
    EXPECT_EQ(LanguageBuild::PackageVersion(status, "wamerican"), "2020.12.07-2");
    EXPECT_EQ(LanguageBuild::PackageVersion(status, "a"), "1");
    // A name that is only the beginning of a listed package must not match, and an unknown package
    // gives an empty version.
    EXPECT_EQ(LanguageBuild::PackageVersion(status, "wameric"), "");
}

}  // namespace
}  // namespace LevelGen
