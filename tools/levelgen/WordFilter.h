// Turns one raw word-list line into a board word, or says why it is not one: ICU decoding (UTF-8 or
// Latin-1), NFC, the capitalisation rules, locale upper-casing, the fold map, the alphabet and the
// 3..10 letter rule, in that order. ICU stays inside the .cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "tools/levelgen/LanguageConfig.h"

namespace LevelGen {

enum class LineVerdict {
    Kept,
    Empty,
    TooLong,
    Undecodable,
    AllCaps,
    Capitalised,
    Name,
    OutsideAlphabet,
    Length
};

// How many lines met each verdict; the manifest records them.
struct FilterCounts {
    std::uint64_t lines = 0;
    std::uint64_t empty = 0;
    std::uint64_t tooLong = 0;
    std::uint64_t undecodable = 0;
    std::uint64_t allCaps = 0;
    std::uint64_t capitalised = 0;
    std::uint64_t names = 0;
    std::uint64_t outsideAlphabet = 0;
    std::uint64_t length = 0;
    std::uint64_t kept = 0;  // lines kept, before duplicates (after folding) are merged

    void Add(LineVerdict verdict);
};

class WordFilter {
public:
    static constexpr std::size_t kMaxLineBytes = 256;
    static constexpr std::size_t kMinLetters = 3;
    static constexpr std::size_t kMaxLetters = 10;

    // `names` (NFC, UTF-8) are dropped under the KeepCapitalised rule; ignored otherwise. The config and
    // the set must outlive the filter. Throws std::runtime_error when ICU cannot open the converter or
    // the normaliser.
    WordFilter(const LanguageConfig& config, const std::unordered_set<std::string>* names = nullptr);
    ~WordFilter();
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    // One line without its line break (a trailing '\r' is ignored). On Kept, `word` holds the letter
    // indices of the config's alphabet.
    LineVerdict Filter(std::string_view line, std::string& word);

    // The capitalised, not all-capital entries of a UTF-8 or Latin-1 word list, NFC: the names a
    // KeepCapitalised language drops.
    static std::unordered_set<std::string> CapitalisedEntries(std::string_view fileBytes, Encoding encoding);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Calls `line` for every line of a file's bytes, without the '\n' (and a trailing '\r').
template <typename Callback>
void ForEachLine(std::string_view bytes, Callback&& line) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        line(text);
        start = end + 1;
    }
}

}  // namespace LevelGen
