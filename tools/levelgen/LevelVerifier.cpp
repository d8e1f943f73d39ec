/*
 * Checks a folder of level files in two stages. The first needs only the file's text and its
 * alphabet: it tests the JSON shape, the boards, and each word's path and order. The second runs
 * only for a file that passed the first and whose word list matches the manifest's hash: it solves
 * every board again and compares the word sets. Problems gather in one vector that decides the
 * result, while a language that cannot be solved again is merely noted unless the options demand
 * the lists.
 */
#include "tools/levelgen/LevelVerifier.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "runtime/Sha256.h"
#include "tools/levelgen/LanguageBuild.h"
#include "tools/levelgen/LanguageConfig.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/PathTracer.h"
#include "tools/levelgen/Utf8.h"
#include "tools/levelgen/WordList.h"

namespace LevelGen {
namespace {

using Json = nlohmann::json;

// True for empty text, so callers also check the length. Both strings are decoded code points, so
// a letter of several UTF-8 bytes counts as one.
bool InAlphabet(const std::u32string& text, const std::u32string& alphabet) {
    for (char32_t c : text) {
        if (alphabet.find(c) == std::u32string::npos) return false;
    }
    return true;
}

// Length first, shortest first; then descending code points.
bool WrittenBefore(const std::u32string& a, const std::u32string& b) {
    // Equal words give false, which lets the caller catch a repeated word with the same test as a
    // misplaced one.
    if (a.size() != b.size()) return a.size() < b.size();
    return b < a;
}

// The words every board of the file traces, from the installed list, against the file's own words.
void Resolve(const Json& levels, const LanguageConfig& config, const std::filesystem::path& dictionaryDir,
             const std::string& code, std::vector<std::string>& problems) {
    std::string listBytes = LanguageBuild::ReadFile(dictionaryDir / config.dictionary);
    std::unordered_set<std::string> names;
    // The names stay an empty set unless the config keeps capitalised nouns and has a names
    // dictionary to tell names from them.
    if (config.nounRule == NounRule::KeepCapitalised && !config.namesDictionary.empty()) {
        names = WordFilter::CapitalisedEntries(
            LanguageBuild::ReadFile(dictionaryDir / config.namesDictionary), Encoding::Utf8);
    }
    WordList list = WordList::Build(listBytes, config, &names);
    Trie trie(list.words);
    BoardSolver solver(trie);
    for (const Json& record : levels) {
        // Dereferenced without a test because VerifyFolder calls this only after CheckLevelText
        // has found a valid board of 16 letters in each record.
        auto board = Utf8::Decode(record["board"].get<std::string>());
        Board cells{};
        for (int i = 0; i < 16; ++i)
            cells[i] = static_cast<std::uint8_t>(config.alphabet.IndexOf((*board)[i]));
        // Sets are compared, so the order of words plays no part here; CheckLevelText has already
        // checked it.
        std::set<std::string> expected;
        for (std::uint32_t index : solver.Solve(cells))
            expected.insert(config.alphabet.ToUtf8(list.words[index]));
        std::set<std::string> listed;
        for (const Json& word : record["words"]) listed.insert(word.get<std::string>());
        // The sets can differ with nothing missing: if the solver finds 45 words and the file
        // lists those and one more, the message says 45 found, 0 not listed, 46 in the file.
        if (expected != listed) {
            std::size_t missing = 0;
            for (const std::string& word : expected) missing += listed.count(word) == 0;
            problems.push_back(code + " level " + record["gameID"].get<std::string>() +
                               ": the re-solve finds " + std::to_string(expected.size()) + " words, " +
                               std::to_string(missing) + " of them not listed; the file lists " +
                               std::to_string(listed.size()));
        }
    }
}

}  // namespace

// Returns at once when the alphabet or the JSON is unusable, since no record could then be judged.
// Past that point problems are collected, so one call reports on all records.
std::vector<std::string> LevelVerifier::CheckLevelText(const std::string& text,
                                                       const std::string& alphabetText) {
    std::vector<std::string> problems;
    auto alphabet = Utf8::Decode(alphabetText);
    if (!alphabet || alphabet->empty()) return {"the alphabet is not valid UTF-8 text"};
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    Json levels = Json::parse(text, nullptr, false);
    if (levels.is_discarded()) return {"not valid JSON"};
    if (!levels.is_array()) return {"not a JSON array"};
    // A wrong count is recorded but does not stop the check of the records that are there.
    if (levels.size() != static_cast<std::size_t>(LevelGenerator::kLevels)) {
        problems.push_back("has " + std::to_string(levels.size()) + " records, not " +
                           std::to_string(LevelGenerator::kLevels));
    }
    std::set<std::u32string> boards;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Json& record = levels[i];
        std::string where = "record " + std::to_string(i + 1);
        // Four members, together with the four names being present, means that there are no
        // others. The lookups below rely on these keys, so a record that fails is skipped.
        if (!record.is_object() || record.size() != 4 || !record.contains("gameID") ||
            !record.contains("board") || !record.contains("words") || !record.contains("timeRemaining")) {
            problems.push_back(where + ": not {gameID, board, words, timeRemaining}");
            continue;
        }
        // Compared as a JSON string, so the first record needs "1" and the number 1 fails.
        if (record["gameID"] != Json(std::to_string(i + 1)))
            problems.push_back(where + ": gameID is not its index");
        // The type is tested as well as the value: 120 without a fraction parses as an integer and
        // is refused.
        if (!record["timeRemaining"].is_number_float() || record["timeRemaining"].get<double>() != 120.0) {
            problems.push_back(where + ": timeRemaining is not 120.0");
        }
        std::optional<std::u32string> board;
        if (record["board"].is_string()) board = Utf8::Decode(record["board"].get<std::string>());
        // The size is in code points, not bytes. Without a usable board there is nothing to trace
        // words on, so the rest of the record is skipped.
        if (!board || board->size() != 16 || !InAlphabet(*board, *alphabet)) {
            problems.push_back(where + ": the board is not 16 alphabet letters");
            continue;
        }
        // A repeated board is reported, but its words are still checked.
        if (!boards.insert(*board).second) problems.push_back(where + ": the board repeats an earlier one");
        if (!record["words"].is_array()) {
            problems.push_back(where + ": words is not an array");
            continue;
        }
        std::vector<std::u32string> words;
        for (const Json& value : record["words"]) {
            std::optional<std::u32string> word;
            if (value.is_string()) word = Utf8::Decode(value.get<std::string>());
            // A rejected word is not added to the vector, so it neither counts towards the minimum
            // nor serves as the neighbour in the order check.
            if (!word || word->size() < 3 || word->size() > 10 || !InAlphabet(*word, *alphabet)) {
                problems.push_back(where + ": a word is not 3..10 alphabet letters");
                continue;
            }
            if (PathTracer::Trace(*board, *word).empty()) {
                problems.push_back(where + ": \"" + value.get<std::string>() + "\" cannot be traced");
            }
            // Comparing with the previous word is enough: in a strictly ordered list a repeat
            // cannot hide further on. ABF followed by ABC passes; ABC followed by ABC or ABF is
            // reported.
            if (!words.empty() && !WrittenBefore(words.back(), *word)) {
                problems.push_back(where + ": \"" + value.get<std::string>() +
                                   "\" is out of order or repeated");
            }
            words.push_back(*word);
        }
        // Words that could not be traced or were out of order are counted here too; they already
        // have their own problem.
        if (words.size() < static_cast<std::size_t>(LevelGenerator::kMinWords)) {
            problems.push_back(where + ": only " + std::to_string(words.size()) + " words");
        }
    }
    return problems;
}

// Goes through the manifest entry by entry; a bad entry adds a problem and the loop moves on. Only
// a manifest that cannot be read or has no languages ends the run early.
bool LevelVerifier::VerifyFolder(const std::filesystem::path& levelsDir,
                                 const std::filesystem::path& languagesDir,
                                 const std::filesystem::path& dictionaryDir, std::ostream& out,
                                 std::ostream& err, const Options& options) {
    std::vector<std::string> problems;
    Json manifest;
    try {
        manifest = Json::parse(LanguageBuild::ReadFile(levelsDir / "manifest.json"), nullptr, false);
    } catch (const std::exception& error) {
        err << error.what() << "\n";
        return false;
    }
    // An empty language list is refused, as otherwise the loop would have nothing to check.
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("languages") ||
        !manifest["languages"].is_array() || manifest["languages"].empty()) {
        err << "manifest.json: not {\"languages\": [...]} with at least one language\n";
        return false;
    }
    std::vector<LanguageConfig> configs;
    try {
        // A failure here leaves the vector empty, so each language that gets that far ends with
        // the reason "no config". The shape checks do not need configs and still run.
        configs = LanguageConfig::LoadAll(languagesDir);
    } catch (const std::exception& error) {
        out << "configs not loaded (" << error.what() << "); no re-solve\n";
    }

    std::set<std::string> codes;
    std::vector<std::string> notReSolved;  // "<code> (<package>)"
    for (const Json& entry : manifest["languages"]) {
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string() ||
            !entry.contains("file") || !entry["file"].is_string() || !entry.contains("alphabet") ||
            !entry["alphabet"].is_string()) {
            problems.push_back("manifest: an entry lacks code, file or alphabet");
            continue;
        }
        std::string code = entry["code"].get<std::string>();
        std::string file = entry["file"].get<std::string>();
        // A duplicate is a problem, but the entry still goes through the remaining checks. The
        // code is recorded before its form is tested.
        if (!codes.insert(code).second) problems.push_back("manifest: code \"" + code + "\" appears twice");
        // The code becomes part of a path below. Neither a dot nor a slash is in the permitted
        // set, so a code such as "../x" is turned away before any file is read.
        bool plain = !code.empty() && code.size() <= 64 && std::all_of(code.begin(), code.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
        if (!plain) {
            problems.push_back("manifest: code \"" + code + "\" is not a plain name");
            continue;
        }
        // The name must match exactly, which ties the path that is read to the code just checked.
        if (file != code + ".json") {
            problems.push_back(code + ": file is not \"" + code + ".json\"");
            continue;
        }
        std::string text;
        try {
            text = LanguageBuild::ReadFile(levelsDir / file);
        } catch (const std::exception& error) {
            problems.push_back(error.what());
            continue;
        }
        std::vector<std::string> found = CheckLevelText(text, entry["alphabet"].get<std::string>());
        for (const std::string& problem : found) problems.push_back(code + ": " + problem);
        // Resolve reads boards and words without checking their types, so a file with even one
        // problem must not reach it.
        if (!found.empty()) continue;

        // Points into the configs vector, which is not changed after loading, so the pointer stays
        // valid for the loop. If two configs share a code, the later one is used.
        const LanguageConfig* config = nullptr;
        for (const LanguageConfig& candidate : configs) {
            if (candidate.code == code) config = &candidate;
        }
        // Empty means that the language can be solved again. Each later test runs only while it is
        // still empty, so the first obstacle is the one reported.
        std::string reason;
        if (!config) {
            reason = "no config";
        } else {
            std::string sha;
            try {
                sha = System::Sha256::HexDigest(LanguageBuild::ReadFile(dictionaryDir / config->dictionary));
            } catch (const std::exception&) {
                reason = (dictionaryDir / config->dictionary).string() + " is not installed";
            }
            // Solving with another edition of the list would report differences that are not
            // faults of the level file. A missing or non-string hash counts as different.
            if (reason.empty() && (!entry.contains("listSha256") || entry["listSha256"] != Json(sha))) {
                reason = config->dictionary + " differs from the manifest's SHA-256";
            }
            // The names list is compared only when the manifest recorded a hash for it.
            if (reason.empty() && entry.contains("namesSha256")) {
                try {
                    if (entry["namesSha256"] != Json(System::Sha256::HexDigest(LanguageBuild::ReadFile(
                                                    dictionaryDir / config->namesDictionary)))) {
                        reason = config->namesDictionary + " differs from the manifest's SHA-256";
                    }
                } catch (const std::exception&) {
                    reason = config->namesDictionary + " is not installed";
                }
            }
        }
        // The package behind the list, as the manifest recorded it and as it is installed now.
        std::string package = entry.contains("package") && entry["package"].is_string()
                                  ? entry["package"].get<std::string>()
                                  : (config ? config->package : std::string());
        std::string madeWith = entry.contains("packageVersion") && entry["packageVersion"].is_string()
                                   ? entry["packageVersion"].get<std::string>()
                                   : std::string();
        // Empty when there is no package name or no dpkg status text to look it up in; the message
        // below then says "not installed".
        std::string installed = package.empty() || options.dpkgStatus.empty()
                                    ? std::string()
                                    : LanguageBuild::PackageVersion(options.dpkgStatus, package);
        if (!reason.empty()) {
            if (!package.empty()) {
                reason += " (" + package + " " +
                          (installed.empty() ? "not installed" : installed + " installed") +
                          ", the manifest's is " + (madeWith.empty() ? "unknown" : madeWith) + ")";
            }
            out << code << ": shape and paths checked; not re-solved: " << reason << "\n";
            notReSolved.push_back(code + (package.empty() ? "" : " (" + package + ")"));
            // This is what separates a note from a failure: without requireLists the language is
            // only named and the result can still be true.
            if (options.requireLists) problems.push_back(code + ": not re-solved: " + reason);
            continue;
        }
        // The hashes matched to get here, so a new package version with an unchanged list is worth
        // a note but does not prevent the re-solve.
        if (!installed.empty() && !madeWith.empty() && installed != madeWith) {
            out << code << ": " << package << " " << installed << " installed, the manifest's is " << madeWith
                << "; the list is the same\n";
        }
        // Resolve reports by appending to the shared vector, so an unchanged size afterwards means
        // that this language passed.
        std::size_t before = problems.size();
        try {
            // The text is parsed a second time because CheckLevelText hands back only its
            // problems, not the parsed document.
            Resolve(Json::parse(text), *config, dictionaryDir, code, problems);
        } catch (const std::exception& error) {
            problems.push_back(code + ": re-solve failed: " + error.what());
        }
        if (problems.size() == before) out << code << ": checked and re-solved\n";
    }
    // Looks at the codes seen in the manifest, whatever became of their files; a file that failed
    // has its own problem.
    if (!codes.count("en")) problems.push_back("manifest: English (\"en\") is missing");
    for (const std::string& problem : problems) err << problem << "\n";
    if (!notReSolved.empty()) {
        // The total counts distinct codes, so a code listed twice counts once. The warning prefix
        // is dropped when missing lists are already problems.
        err << (options.requireLists ? "" : "warning: ") << notReSolved.size() << " of " << codes.size()
            << " languages not re-solved:";
        for (const std::string& name : notReSolved) err << " " << name;
        err << "\n";
    }
    return problems.empty();
}

}  // namespace LevelGen
