// Percent-encoding of a URL query value: ASCII letters, digits and "-._~" stay, every other byte of the
// UTF-8 text becomes "%XX" in upper case (a space is "%20", never "+"), so a value can never add a
// parameter or end the query.
#pragma once

#include <string>
#include <string_view>

class QueryEncoding {
public:
    QueryEncoding() = delete;

    static std::string Encode(std::string_view value);
};
