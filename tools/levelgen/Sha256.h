// SHA-256 of a byte string, as lower-case hex: the manifest pins each word list by it, so a regenerated
// level list can tell whether it was made from the same input.
#pragma once

#include <string>
#include <string_view>

namespace LevelGen {

class Sha256 {
public:
    static std::string Hex(std::string_view bytes);
};

}  // namespace LevelGen
