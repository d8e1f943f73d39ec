/*
 * Measures the next token from its first character alone and does not validate it. Passing a
 * span's end as the next `from` walks the text: in {"a":12}, starting from 4 skips the colon and
 * gives 5 to 7.
 */
#include "engine/io/JsonTokens.h"

#include <algorithm>

namespace Engine {
namespace {

bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

JsonTokenSpan NextJsonToken(std::string_view json, std::size_t from) noexcept {
    std::size_t position = from;
    while (position < json.size() &&
           (IsJsonBlank(json[position]) || json[position] == ',' || json[position] == ':')) {
        ++position;
    }
    const std::size_t start = position;
    if (position >= json.size()) return {position, position};
    switch (json[position]) {
        case '"':
            for (++position; position < json.size(); ++position) {
                if (json[position] == '\\') {
                    ++position;
                } else if (json[position] == '"') {
                    ++position;
                    break;
                }
            }
            break;
        case 't':
        case 'n':
            position += 4;
            break;
        case 'f':
            position += 5;
            break;
        case '{':
        case '}':
        case '[':
        case ']':
            ++position;
            break;
        // A character that starts no token gives an empty span at its position.
        default:
            while (position < json.size() && IsNumberChar(json[position])) ++position;
            break;
    }
    // A cut-off literal or a final backslash can carry the position past the end.
    return {start, std::min(position, json.size())};
}

}  // namespace Engine
