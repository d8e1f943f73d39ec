// Finds every dictionary word a 4x4 board can trace: cells joined through their 8 neighbours, each
// cell at most once per word. One solver per thread; it reuses its buffers between boards.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/levelgen/Trie.h"

namespace LevelGen {

// Letter indices, row by row.
using Board = std::array<std::uint8_t, 16>;

class BoardSolver {
public:
    // The trie must outlive the solver.
    explicit BoardSolver(const Trie& trie);

    // The word indices found, sorted, each once. Cells whose index is 64 or more match nothing.
    const std::vector<std::uint32_t>& Solve(const Board& board);

    // Cells adjacent to `cell` (0..15) across rows, columns and diagonals.
    static const std::vector<int>& Neighbours(int cell);

private:
    void Search(int cell, std::uint32_t node, std::uint32_t used);

    const Trie& trie_;
    const Trie::Node* nodes_;
    std::array<std::uint64_t, 16> cellBits_{};  // per cell: its letter's bit in a node's mask (0: none)
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> seen_;  // per word: the stamp of the last board that found it
    std::vector<std::uint32_t> found_;
};

}  // namespace LevelGen
