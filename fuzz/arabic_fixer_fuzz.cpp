// Arbitrary bytes through the right-to-left fixer with every flag combination: the result is valid UTF-8
// without a U+FEFF filler, and its line count matches the input's. Then the display-line rebuild, given
// line starts drawn from the input (from 0, rising), keeps every code point of the text except white
// space exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text/ArabicFixer.h"
#include "game/rtl/ArabicTextLines.h"
#include "runtime/Text.h"

namespace {

namespace Text = System::Text;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::map<char32_t, int> NonSpaceCounts(std::string_view text) {
    std::map<char32_t, int> counts;
    for (char32_t letter : Text::CodePoints(text)) {
        if (!Text::IsWhiteSpace(letter)) ++counts[letter];
    }
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string valid = Text::ToValidUtf8(input);
    std::size_t lines = 1;
    for (char32_t letter : Text::CodePoints(valid)) lines += letter == U'\n' ? 1 : 0;
    for (int combination = 0; combination < 4; ++combination) {
        const std::string fixed =
            Engine::ArabicFixer::Fix(input, (combination & 1) != 0, (combination & 2) != 0);
        Require(Text::IsValidUtf8(fixed));
        std::size_t fixedLines = 1;
        for (char32_t letter : Text::CodePoints(fixed)) {
            Require(letter != U'\uFEFF');
            fixedLines += letter == U'\n' ? 1 : 0;
        }
        Require(fixedLines == lines);
    }

    // Line starts: rising gaps taken from the input's bytes, the first line at 0.
    const int length = static_cast<int>(Text::Length(valid));
    std::vector<int> starts = {0};
    const std::uint8_t step = static_cast<std::uint8_t>((flags >> 2) + 1);
    for (std::size_t i = 1; i < size && starts.size() < 64; i += step) {
        const int next = starts.back() + 1 + data[i] % 16;
        if (next > length + (flags & 3)) break;
        starts.push_back(next);
    }
    const std::string rebuilt = ArabicTextLines::RebuildLines(valid, starts);
    Require(Text::IsValidUtf8(rebuilt));
    Require(NonSpaceCounts(rebuilt) == NonSpaceCounts(valid));
    const std::string raw = ArabicTextLines::RebuildLines(input, starts);
    Require(raw == rebuilt);
    return 0;
}
