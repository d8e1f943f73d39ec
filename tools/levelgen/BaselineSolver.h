// The plain recursive trie search the solver is measured and checked against: map-linked nodes, a
// used-cell array, a growing prefix and a set of results. Simple enough to trust by reading.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace LevelGen {

class BaselineSolver {
public:
    explicit BaselineSolver(const std::vector<std::u32string>& words);

    // `board`: 16 letters, row by row.
    std::set<std::u32string> Solve(const std::u32string& board) const;

private:
    struct Node {
        std::map<char32_t, std::unique_ptr<Node>> children;
        bool word = false;
    };

    void Search(const std::u32string& board, int cell, const Node& node, bool used[16],
                std::u32string& prefix, std::set<std::u32string>& found) const;

    Node root_;
};

}  // namespace LevelGen
