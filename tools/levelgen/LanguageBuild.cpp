/*
 * Turns one language's config and word list into the text of its level file and a manifest entry
 * describing how it was made. Make reads the list, filters it into words, builds the trie,
 * generates the levels and then records hashes, settings and counts from those same objects. The
 * helpers that read files and look up a package version keep no state and can be called on their
 * own.
 */
#include "tools/levelgen/LanguageBuild.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/Sha256.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/Trie.h"
#include "tools/levelgen/Utf8.h"
#include "tools/levelgen/WordList.h"

namespace LevelGen {
namespace {

std::string Hex64(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "0x";
    // Starts at the top four bits and keeps leading zeros, so there are always 16 digits: 255
    // gives 0x00000000000000ff.
    for (int shift = 60; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
    return text;
}

}  // namespace

std::string LanguageBuild::ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line endings as stored; the hashes are taken over these bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("error reading " + path.string());
    return text.str();
}

std::string LanguageBuild::PackageVersion(const std::string& dpkgStatus, const std::string& package) {
    // Stanzas are separated by blank lines; the one with "Package: <name>" holds "Version: ...".
    std::istringstream in(dpkgStatus);
    std::string line;
    bool inPackage = false;
    while (std::getline(in, line)) {
        if (line.empty()) {
            inPackage = false;
        } else if (line.rfind("Package: ", 0) == 0) {
            // The whole rest of the line must match, so "wamerican" does not pick up
            // "wamerican-large". The Version line is found only if it follows the Package line
            // within the stanza.
            inPackage = line.substr(9) == package;
        } else if (inPackage && line.rfind("Version: ", 0) == 0) {
            return line.substr(9);
        }
    }
    return "";
}

LanguageBuild LanguageBuild::Make(const LanguageConfig& config, const std::filesystem::path& dictionaryDir,
                                  const std::string& packageVersion) {
    std::string listBytes = ReadFile(dictionaryDir / config.dictionary);
    std::unordered_set<std::string> names;
    // Stays empty unless a names list is read, and so decides below whether the entry gets its two
    // names fields.
    std::string namesSha;
    if (config.nounRule == NounRule::KeepCapitalised && !config.namesDictionary.empty()) {
        std::string namesBytes = ReadFile(dictionaryDir / config.namesDictionary);
        namesSha = System::Sha256::HexDigest(namesBytes);
        // The names list is read as UTF-8 whatever config.encoding says, as that setting goes with
        // the main list.
        names = WordFilter::CapitalisedEntries(namesBytes, Encoding::Utf8);
    }
    WordList list = WordList::Build(listBytes, config, &names);
    // The trie refers to words by their position in list.words, so the generator must be given
    // this same list along with it.
    Trie trie(list.words);
    LevelSet set = LevelGenerator::Generate(list, trie, config.BoardSeed());

    LanguageBuild build;
    build.levelText = LevelGenerator::LevelFileText(set, list, config.alphabet);

    // The ordered JSON type keeps insertion order, so moving an assignment moves its field in the
    // written manifest.
    nlohmann::ordered_json& entry = build.manifestEntry;
    entry["member"] = config.member;
    entry["code"] = config.code;
    entry["file"] = config.code + ".json";
    entry["package"] = config.package;
    entry["packageVersion"] = packageVersion;
    entry["dictionary"] = config.dictionary;
    entry["encoding"] = config.encoding == Encoding::Utf8 ? "UTF-8" : "ISO-8859-1";
    entry["listSha256"] = System::Sha256::HexDigest(listBytes);
    if (!namesSha.empty()) {
        entry["namesDictionary"] = config.namesDictionary;
        entry["namesSha256"] = namesSha;
    }
    entry["icuLocale"] = config.icuLocale;
    entry["seed"] = config.seed;
    entry["boardSeed"] = Hex64(config.BoardSeed());
    nlohmann::ordered_json counts;
    counts["lines"] = list.counts.lines;
    counts["empty"] = list.counts.empty;
    counts["tooLong"] = list.counts.tooLong;
    counts["undecodable"] = list.counts.undecodable;
    counts["allCaps"] = list.counts.allCaps;
    counts["capitalised"] = list.counts.capitalised;
    counts["names"] = list.counts.names;
    counts["outsideAlphabet"] = list.counts.outsideAlphabet;
    counts["length"] = list.counts.length;
    counts["keptLines"] = list.counts.kept;
    counts["words"] = list.words.size();
    counts["trieNodes"] = trie.Nodes().size();
    counts["boardsDrawn"] = set.boardsDrawn;
    counts["levels"] = set.levels.size();
    entry["counts"] = counts;
    entry["alphabet"] = Utf8::Encode(config.alphabet.DisplayOrder());
    // Created as an object explicitly, because a default JSON value is null.
    nlohmann::ordered_json frequencies = nlohmann::ordered_json::object();
    for (char32_t letter : config.alphabet.DisplayOrder()) {
        std::string key;
        Utf8::Append(key, letter);
        // Keys follow the config's order, but the counts are indexed by code-point rank. For an
        // alphabet written "BA", the first key is "B" and its count is at index 1.
        frequencies[key] = list.frequencies[config.alphabet.IndexOf(letter)];
    }
    entry["frequencies"] = frequencies;
    return build;
}

}  // namespace LevelGen
