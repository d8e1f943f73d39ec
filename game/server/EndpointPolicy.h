// Which server addresses a request may go to: any "https://" host, or "http://" only to this machine
// (127.0.0.0/8, "localhost", "[::1]"), so ids and scores never travel in the clear over a network.
// An address with user information ("user@host") is refused: it hides the real host from a reader.
#pragma once

#include <string_view>

class EndpointPolicy {
public:
    EndpointPolicy() = delete;

    static bool IsAllowed(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
};
