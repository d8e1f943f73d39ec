// Strict UTF-8 to code points and back, for the tool's own texts (configs, level files); word-list lines
// go through ICU's converters instead (WordFilter), which also handle Latin-1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace LevelGen {

class Utf8 {
public:
    // Rejects overlong forms, surrogates, values above U+10FFFF and truncated sequences.
    static std::optional<std::u32string> Decode(std::string_view text);
    static void Append(std::string& out, char32_t codePoint);
    static std::string Encode(std::u32string_view codePoints);
};

}  // namespace LevelGen
