/*
 * Builds the trie from a sorted list with a stack of tasks instead of recursion. Each task is a
 * node plus the range of words that share its prefix; handling it appends the node's whole child
 * block at once, which is what keeps siblings contiguous. An empty list leaves just the root.
 */
#include "tools/levelgen/Trie.h"

#include <stdexcept>

namespace LevelGen {

Trie::Trie(const std::vector<std::string>& sortedWords) {
    if (sortedWords.size() >= kNoWord) throw std::invalid_argument("too many words for the trie");
    for (std::size_t i = 0; i < sortedWords.size(); ++i) {
        if (i > 0 && !(sortedWords[i - 1] < sortedWords[i])) {
            throw std::invalid_argument("trie words must be sorted and unique");
        }
        for (char letter : sortedWords[i]) {
            // The cast turns a negative char into 128 or more, so it is caught here; a shift by 64
            // or more below would be undefined.
            if (static_cast<unsigned char>(letter) >= 64) throw std::invalid_argument("letter index over 63");
        }
    }

    struct Task {
        std::uint32_t node;
        std::size_t begin;
        std::size_t end;
        std::size_t depth;
    };
    nodes_.emplace_back();
    std::vector<Task> tasks{{0, 0, sortedWords.size(), 0}};
    while (!tasks.empty()) {
        Task task = tasks.back();
        tasks.pop_back();
        // Words share the first `depth` letters; a word of exactly that length sorts first.
        if (task.begin < task.end && sortedWords[task.begin].size() == task.depth) {
            nodes_[task.node].word = static_cast<std::uint32_t>(task.begin);
            ++task.begin;
        }
        if (task.begin == task.end) continue;
        // Only the first word of a range can equal the prefix, so every word left has a letter at
        // this depth.
        std::uint64_t letters = 0;
        for (std::size_t i = task.begin; i < task.end; ++i) {
            letters |= std::uint64_t{1} << static_cast<unsigned char>(sortedWords[i][task.depth]);
        }
        auto firstChild = static_cast<std::uint32_t>(nodes_.size());
        // Nodes are reached by index because the resize may move them.
        nodes_[task.node].letters = letters;
        nodes_[task.node].firstChild = firstChild;
        nodes_.resize(nodes_.size() + __builtin_popcountll(letters));
        std::uint32_t child = firstChild;
        std::size_t groupBegin = task.begin;
        // The extra round at task.end closes the last group. Groups come in ascending letter
        // order, the same order Child counts in: letters 0 and 2 give mask 5 and children
        // firstChild and firstChild + 1.
        for (std::size_t i = task.begin + 1; i <= task.end; ++i) {
            if (i == task.end || sortedWords[i][task.depth] != sortedWords[groupBegin][task.depth]) {
                tasks.push_back({child++, groupBegin, i, task.depth + 1});
                groupBegin = i;
            }
        }
    }
    nodes_.shrink_to_fit();
}

}  // namespace LevelGen
