/*
 * Decides from the text of a URL alone, without resolving names, whether a request may go to it.
 * IsAllowed takes the scheme, cuts out the authority, splits off a port and, for http, asks
 * IsLoopbackHost about what is left. The helpers are strict, so an unusual spelling of an address
 * is refused rather than interpreted.
 */
#include "game/server/EndpointPolicy.h"

#include <string>

namespace {

// Only text is lowered, and only A to Z, so prefix must be given in lower case.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithIgnoreCase(a, b);
}

// A decimal octet 0..255 without a sign or leading zeros.
bool ReadOctet(std::string_view text, int& value) {
    // Three digits at most keep value within 999, so the sum below cannot overflow.
    if (text.empty() || text.size() > 3) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

// Needs exactly four octets: "127.1" has two, and "127.0.0.1." ends in an empty part that
// ReadOctet refuses.
bool IsLoopbackIPv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    while (true) {
        size_t dot = host.find('.');
        std::string_view part = host.substr(0, dot);
        int value = 0;
        if (!ReadOctet(part, value)) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4 && first == 127;
}

bool IsPort(std::string_view port) {
    // An empty port is refused, so "localhost:" does not pass.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

bool EndpointPolicy::IsLoopbackHost(std::string_view host) {
    return EqualsIgnoreCase(host, "localhost") || host == "[::1]" || IsLoopbackIPv4(host);
}

bool EndpointPolicy::IsAllowed(std::string_view url) {
    bool secure = StartsWithIgnoreCase(url, "https://");
    if (!secure && !StartsWithIgnoreCase(url, "http://")) return false;
    std::string_view rest = url.substr(secure ? 8 : 7);
    // With no "/", "?" or "#", the search gives npos and the authority is the whole rest.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    // An IPv6 address has colons of its own, so the port is looked for after the bracket.
    // "[::1]:8470" leaves "[::1]", brackets included, as IsLoopbackHost expects.
    if (host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        std::string_view after = host.substr(close + 1);
        if (!after.empty() && (after.front() != ':' || !IsPort(after.substr(1)))) return false;
        host = host.substr(0, close + 1);
    } else {
        size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            if (!IsPort(host.substr(colon + 1))) return false;
            host = host.substr(0, colon);
        }
    }
    // An authority such as ":8470" is not empty but leaves no host.
    if (host.empty()) return false;
    return secure || IsLoopbackHost(host);
}
