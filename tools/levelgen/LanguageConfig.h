// One language's generator settings, read from tools/levelgen/languages/<code>.json: which Debian word
// list to read and how, the board letters, the fold map, the noun rule and the base seed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/levelgen/Alphabet.h"

namespace LevelGen {

enum class Encoding { Utf8, Latin1 };

// What happens to a word whose first letter is upper-case (and that is not all capitals).
enum class NounRule {
    DropCapitalised,  // names and the like
    KeepCapitalised,  // German nouns; only the names listed in `namesDictionary` are dropped
};

struct LanguageConfig {
    std::string member;  // the catalogue's member name, e.g. "English"
    std::string code;    // e.g. "en", "pt-br"; also the level file's name
    int catalogueIndex = 0;
    std::string icuLocale;   // upper-casing rules, e.g. "de_DE"
    std::string package;     // Debian package of the word list
    std::string dictionary;  // file name under the dictionary folder, e.g. "american-english"
    Encoding encoding = Encoding::Utf8;
    Alphabet alphabet;
    std::unordered_map<char32_t, std::u32string> fold;  // upper-case letter -> its replacement
    NounRule nounRule = NounRule::DropCapitalised;
    std::string namesDictionary;  // KeepCapitalised only: capitalised entries of this list are dropped
    std::uint64_t seed = 0;       // base seed; the board seed mixes in the code (BoardSeed)

    // The seed the boards are drawn with: the base seed mixed with the code, so that adding a
    // language, or reordering the catalogue, changes no other language's boards.
    std::uint64_t BoardSeed() const;

    // Throws std::runtime_error naming the field for malformed JSON, a missing or mistyped field, an
    // unknown encoding or rule, a code or file name that is not a plain name, or a fold entry whose key
    // is not one code point.
    static LanguageConfig Parse(const std::string& jsonText);
    static LanguageConfig Load(const std::filesystem::path& path);
    // Every *.json in the folder, in catalogue order; throws for a repeated code or index.
    static std::vector<LanguageConfig> LoadAll(const std::filesystem::path& folder);
};

}  // namespace LevelGen
