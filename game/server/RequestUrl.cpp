/*
 * Turns an endpoint, a language code, an operation and its arguments into a request URL. Build
 * runs Format twice, first over the endpoint with the language code as it is, then over the
 * operation with encoded argument texts, and joins the results before adding the player id. A
 * failure in either pass leaves no URL at all, never a partial one.
 */
#include "game/server/RequestUrl.h"

#include "game/server/QueryEncoding.h"

std::optional<std::string> RequestUrl::Format(std::string_view format,
                                              const std::vector<std::string>& arguments, bool encode) {
    std::string text;
    text.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                text += '}';
                ++i;
                continue;
            }
            // A "}" that closes no item and is not doubled makes the whole format malformed:
            // "a}}b" gives "a}b", but "a}b" gives none.
            return std::nullopt;
        }
        if (c != '{') {
            text += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            text += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view item = format.substr(i + 1, close - i - 1);
        // At most six digits, so the index stays at or below 999999 and the sum below cannot
        // overflow.
        if (item.empty() || item.size() > 6) return std::nullopt;
        size_t index = 0;
        for (char digit : item) {
            if (digit < '0' || digit > '9') return std::nullopt;
            index = index * 10 + static_cast<size_t>(digit - '0');
        }
        if (index >= arguments.size()) return std::nullopt;
        // The inserted text is not scanned again, so braces inside an argument are never taken for
        // items.
        text += encode ? QueryEncoding::Encode(arguments[index]) : arguments[index];
        // Continues after the closing brace: in "x={0}&y" the loop's own increment lands on "&".
        i = close;
    }
    return text;
}

std::optional<RequestUrl::Parts> RequestUrl::Build(std::string_view endPoint, std::string_view languageCode,
                                                   std::string_view operation,
                                                   const std::vector<RequestArg>& arguments,
                                                   std::string_view userId) {
    if (endPoint.empty()) return std::nullopt;
    std::optional<std::string> server = Format(endPoint, {std::string(languageCode)}, false);
    if (!server) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(arguments.size());
    for (const RequestArg& argument : arguments) texts.push_back(argument.ToInvariantString());
    std::optional<std::string> query = Format(operation, texts, true);
    if (!query) return std::nullopt;
    Parts parts;
    parts.withoutIds = *server + "/" + *query;
    // The id is appended after formatting, so it needs no item in the operation and its content
    // cannot upset the format.
    const std::string id = QueryEncoding::Encode(userId);
    parts.full = parts.withoutIds + "&udid=" + id + "&nudid=" + id;
    return parts;
}
