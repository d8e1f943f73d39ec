// The boards the stand-in serves, per language: read once from the level manifest and the lists it
// names, with each board's Classic maximum worked out for the submission bounds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace StandIn {

struct Level {
    std::string board;
    std::vector<std::string> words;
    int classicMaximum = 0;  // sum over words of 3..10 letters of (L-3)(L-2)+1
};

struct LanguageLevels {
    std::string member;  // "English"
    std::string code;    // "en", the path segment
    std::vector<Level> levels;
};

class LevelCatalog {
public:
    // Reads `folder`/manifest.json ({"languages": [{"member", "code", "file", ...}]}) and each file, a
    // JSON array of {"gameID", "board", "words", "timeRemaining"}. Throws std::runtime_error naming the
    // file and the fault for a missing or malformed manifest or list, or a list without boards.
    static LevelCatalog Load(const std::string& folder);
    // The same from texts already read; `lists` pairs each manifest "file" with its text.
    static LevelCatalog FromTexts(std::string_view manifest,
                                  const std::vector<std::pair<std::string, std::string>>& lists);

    const LanguageLevels* Find(std::string_view code) const;  // nullptr when unknown
    const std::vector<LanguageLevels>& Languages() const { return languages_; }

    // The Classic maximum of a word list; words outside 3..10 code points count nothing.
    static int ClassicMaximum(const std::vector<std::string>& words);

private:
    std::vector<LanguageLevels> languages_;
};

}  // namespace StandIn
