// Builds a request's URL: the endpoint formatted with the language's catalogue code, "/", the operation
// with every argument in its invariant text and percent-encoded, then "&udid=" and "&nudid=" with the
// (also percent-encoded) player id. Only plain "{n}" items are read in a format ("{{" and "}}" are
// braces); anything else, or an item without its argument, means the URL cannot be built.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/server/RequestArg.h"

class RequestUrl {
public:
    RequestUrl() = delete;

    // The format with each "{n}" replaced by encode(arguments[n]) when `encode`, else the text as is;
    // none when the format is malformed or names a missing argument.
    static std::optional<std::string> Format(std::string_view format,
                                             const std::vector<std::string>& arguments, bool encode);

    struct Parts {
        // Endpoint, "/" and operation: what a log line or an event may show.
        std::string withoutIds;
        std::string full;
    };
    static std::optional<Parts> Build(std::string_view endPoint, std::string_view languageCode,
                                      std::string_view operation, const std::vector<RequestArg>& arguments,
                                      std::string_view userId);
};
