/*
 * Builds a trie from the words, then walks it from each cell of the board, depth first, collecting
 * the words it passes. The used array and the prefix are shared by the whole recursion, so each
 * step undoes its own change on return.
 */
#include "tools/levelgen/BaselineSolver.h"

namespace LevelGen {

BaselineSolver::BaselineSolver(const std::vector<std::u32string>& words) {
    for (const std::u32string& word : words) {
        Node* node = &root_;
        for (char32_t letter : word) {
            // The lookup inserts a null pointer for a new letter, which the next line fills; words
            // with a common start share nodes.
            auto& child = node->children[letter];
            if (!child) child = std::make_unique<Node>();
            node = child.get();
        }
        node->word = true;
    }
}

std::set<std::u32string> BaselineSolver::Solve(const std::u32string& board) const {
    std::set<std::u32string> found;
    if (board.size() != 16) return found;
    bool used[16] = {};
    std::u32string prefix;
    for (int cell = 0; cell < 16; ++cell) {
        auto child = root_.children.find(board[cell]);
        if (child == root_.children.end()) continue;
        used[cell] = true;
        prefix.push_back(board[cell]);
        Search(board, cell, *child->second, used, prefix, found);
        prefix.pop_back();
        used[cell] = false;
    }
    return found;
}

void BaselineSolver::Search(const std::u32string& board, int cell, const Node& node, bool used[16],
                            std::u32string& prefix, std::set<std::u32string>& found) const {
    // No return here, since a longer word may continue from this one. The set absorbs a word
    // traced along several paths.
    if (node.word) found.insert(prefix);
    int row = cell / 4;
    int column = cell % 4;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            int r = row + dr;
            int c = column + dc;
            // Row and column are tested separately: right of cell 3, column 4 would otherwise
            // become cell 4 on the next row.
            if ((dr == 0 && dc == 0) || r < 0 || r > 3 || c < 0 || c > 3) continue;
            int next = r * 4 + c;
            if (used[next]) continue;
            auto child = node.children.find(board[next]);
            if (child == node.children.end()) continue;
            used[next] = true;
            prefix.push_back(board[next]);
            Search(board, next, *child->second, used, prefix, found);
            prefix.pop_back();
            used[next] = false;
        }
    }
}

}  // namespace LevelGen
