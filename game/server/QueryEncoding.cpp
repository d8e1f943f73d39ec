/*
 * Escapes text byte by byte for a URL query, so a multi-byte UTF-8 character becomes several "%XX"
 * groups.
 */
#include "game/server/QueryEncoding.h"

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string QueryEncoding::Encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (char c : value) {
        // Plain char may be signed: without the cast, byte 0xC3 could shift to a negative index.
        // As 195 it gives kHex[12] and kHex[3], "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}
