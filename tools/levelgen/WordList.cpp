/*
 * Collects words as letter-index strings, from raw file bytes through the filter or from ready
 * upper-case words, then hands both to the same finishing step. That step gives the strict order
 * the trie's constructor demands.
 */
#include "tools/levelgen/WordList.h"

#include <algorithm>
#include <stdexcept>

namespace LevelGen {
namespace {

// Sorting comes first because unique drops only neighbouring repeats. Frequencies are counted
// afterwards, so a word listed twice weighs once, though a letter repeated within it counts each
// time.
void Finish(WordList& list, int letters) {
    std::sort(list.words.begin(), list.words.end());
    list.words.erase(std::unique(list.words.begin(), list.words.end()), list.words.end());
    list.words.shrink_to_fit();
    list.frequencies.assign(letters, 0);
    for (const std::string& word : list.words) {
        for (char letter : word) ++list.frequencies[static_cast<unsigned char>(letter)];
    }
}

}  // namespace

WordList WordList::Build(std::string_view fileBytes, const LanguageConfig& config,
                         const std::unordered_set<std::string>* names) {
    WordList list;
    WordFilter filter(config, names);
    std::string word;
    ForEachLine(fileBytes, [&](std::string_view line) {
        LineVerdict verdict = filter.Filter(line, word);
        // Counted before merging, so `kept` can exceed the number of words.
        list.counts.Add(verdict);
        if (verdict == LineVerdict::Kept) list.words.push_back(word);
    });
    Finish(list, config.alphabet.Size());
    return list;
}

// Applies no length or fold rule; a letter outside the alphabet throws instead of being counted.
WordList WordList::FromUpperCase(const std::vector<std::u32string>& words, const Alphabet& alphabet) {
    WordList list;
    for (const std::u32string& text : words) {
        std::string word;
        for (char32_t c : text) {
            int index = alphabet.IndexOf(c);
            if (index < 0) throw std::invalid_argument("a fixture word has a letter outside the alphabet");
            word.push_back(static_cast<char>(index));
        }
        list.words.push_back(word);
        list.counts.Add(LineVerdict::Kept);
    }
    Finish(list, alphabet.Size());
    return list;
}

}  // namespace LevelGen
