// Where the next JSON token lies in a text, for readers that point an error at the token a streaming
// parser stopped on: they keep a shadow cursor and move it over one token per parser event.
#pragma once

#include <cstddef>
#include <string_view>

namespace Engine {

struct JsonTokenSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

// From `from`, skips blanks, commas and colons, then the token there: a string with its escapes, a
// literal, a bracket or a number. At the end of the text both ends are the text's size.
JsonTokenSpan NextJsonToken(std::string_view json, std::size_t from) noexcept;

}  // namespace Engine
