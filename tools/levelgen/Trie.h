// The solver's dictionary: a trie laid out in one array, each node's children contiguous and found by
// a popcount over the node's 64-bit letter mask, so a step costs no search and no allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LevelGen {

class Trie {
public:
    static constexpr std::uint32_t kNoWord = 0xFFFFFFFFu;

    struct Node {
        std::uint64_t letters = 0;     // bit i: a child for letter index i
        std::uint32_t firstChild = 0;  // index of the child with the lowest letter
        std::uint32_t word = kNoWord;  // index into the word list when a word ends here
    };

    // `sortedWords`: letter-index strings (indices < 64), sorted and unique, as WordList gives them.
    // Throws std::invalid_argument when they are not, or when a letter index is 64 or more.
    explicit Trie(const std::vector<std::string>& sortedWords);

    const std::vector<Node>& Nodes() const { return nodes_; }
    std::size_t MemoryBytes() const { return nodes_.capacity() * sizeof(Node); }

    // The child of `node` for `letter`, or 0 (the root is never a child) when there is none.
    std::uint32_t Child(std::uint32_t node, int letter) const {
        const Node& parent = nodes_[node];
        std::uint64_t bit = std::uint64_t{1} << letter;
        if (!(parent.letters & bit)) return 0;
        return parent.firstChild +
               static_cast<std::uint32_t>(__builtin_popcountll(parent.letters & (bit - 1)));
    }

private:
    std::vector<Node> nodes_;
};

}  // namespace LevelGen
