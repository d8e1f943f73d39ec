#include "tools/levelgen/BoardSolver.h"

#include <algorithm>

namespace LevelGen {
namespace {

struct NeighbourTable {
    std::array<std::vector<int>, 16> cells;
    std::array<std::array<std::int8_t, 9>, 16> packed{};  // -1 terminated, for the hot loop

    NeighbourTable() {
        for (int cell = 0; cell < 16; ++cell) {
            int row = cell / 4;
            int column = cell % 4;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    int r = row + dr;
                    int c = column + dc;
                    if ((dr == 0 && dc == 0) || r < 0 || r > 3 || c < 0 || c > 3) continue;
                    cells[cell].push_back(r * 4 + c);
                }
            }
            packed[cell].fill(-1);
            std::copy(cells[cell].begin(), cells[cell].end(), packed[cell].begin());
        }
    }
};

const NeighbourTable& Table() {
    static const NeighbourTable table;
    return table;
}

}  // namespace

BoardSolver::BoardSolver(const Trie& trie) : trie_(trie) {
    std::uint32_t words = 0;
    for (const Trie::Node& node : trie.Nodes()) {
        if (node.word != Trie::kNoWord) words = std::max(words, node.word + 1);
    }
    seen_.assign(words, 0);
}

const std::vector<int>& BoardSolver::Neighbours(int cell) { return Table().cells[cell]; }

const std::vector<std::uint32_t>& BoardSolver::Solve(const Board& board) {
    board_ = board;
    found_.clear();
    if (++stamp_ == 0) {  // wrapped: forget every old stamp
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    for (int cell = 0; cell < 16; ++cell) {
        if (board_[cell] >= 64) continue;
        std::uint32_t node = trie_.Child(0, board_[cell]);
        if (node != 0) Search(cell, node, 1u << cell);
    }
    std::sort(found_.begin(), found_.end());
    return found_;
}

void BoardSolver::Search(int cell, std::uint32_t node, std::uint32_t used) {
    const Trie::Node& here = trie_.Nodes()[node];
    if (here.word != Trie::kNoWord && seen_[here.word] != stamp_) {
        seen_[here.word] = stamp_;
        found_.push_back(here.word);
    }
    if (here.letters == 0) return;
    for (std::int8_t next : Table().packed[cell]) {
        if (next < 0) break;
        if (used & (1u << next)) continue;
        std::uint8_t letter = board_[next];
        if (letter >= 64) continue;
        std::uint32_t child = trie_.Child(node, letter);
        if (child != 0) Search(next, child, used | (1u << next));
    }
}

}  // namespace LevelGen
