/*
 * Turns a raw request target into a language, an operation and decoded parameters, or into an HTTP
 * status with an error text. Parse checks length, path shape, language and operation first, then
 * each query item, then completeness and the ids; the first failed check decides the answer.
 * Values stay text: the number parsers and NickProblem are separate steps that Parse does not
 * call. The only shared state is the operation table, built once and never changed, so calls do
 * not affect each other.
 */
#include "tools/game_server/RequestParser.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace StandIn {

namespace {

// Maps each operation to the parameters it needs besides udid and nudid. The same list serves as
// the allowed set and the required set, so a name added here becomes mandatory at once. Its order
// decides which missing parameter is reported first. std::less<> lets find take a string_view
// without building a string.
const std::map<std::string, std::vector<std::string>, std::less<>>& OperationTable() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> table = {
        {"info.php", {}},
        {"stat.php", {}},
        {"submit.php",
         {"gameid", "xp", "classicscore", "totalwords", "longestword", "longestwordtime", "levelcheck",
          "gamemode", "cds", "tid"}},
        {"resultv2.php", {"gameid", "gamemode"}},
        {"high.php", {"gamemode", "timeframe"}},
        {"setRating.php", {"per"}},
        {"setAvatar.php", {"avatar"}},
        {"udidsave.php", {"nick"}},
        {"getudid.php", {"nick"}},
        {"syncAchievements.php", {"ach", "stats"}},
        {"getProfile.php", {}},
    };
    return table;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Gives -1 for a character that is not a hex digit, which PercentDecode tests before combining two
// digits.
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsIdText(std::string_view id) {
    if (id.empty() || id.size() > RequestParser::kMaxIdBytes) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '.';
    });
}

RequestError Fail(int status, std::string_view subject, std::string_view reason) {
    return {status, "error: " + std::string(subject) + ": " + std::string(reason)};
}

}  // namespace

// A missing name gives a reference to a static empty string, so the result can be bound in either
// case. Absent and empty look alike here, which is why Parse tests presence separately.
const std::string& ParsedRequest::Value(std::string_view name) const {
    static const std::string empty;
    for (const auto& [key, value] : parameters)
        if (key == name) return value;
    return empty;
}

// nullptr means an unknown operation; an empty list means a known one with no parameters of its
// own, such as info.php. Names match exactly, case included.
const std::vector<std::string>* RequestParser::ParametersOf(std::string_view operation) {
    const auto& table = OperationTable();
    auto found = table.find(operation);
    return found == table.end() ? nullptr : &found->second;
}

std::vector<std::string> RequestParser::Operations() {
    std::vector<std::string> names;
    for (const auto& [name, parameters] : OperationTable()) names.push_back(name);
    return names;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter A. A "+" stays a plus sign, and the decoded bytes need
// not be UTF-8.
std::optional<std::string> RequestParser::PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both hex digits must exist: in "%41" the last index is 0 + 2 = 2, below the size 3,
        // while "%4" has size 2 and is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = HexValue(text[i + 1]);
        int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step moves past the percent sign.
        i += 2;
    }
    return decoded;
}

// `error` is written only when nullopt is returned; on success it keeps whatever the caller had in
// it.
std::optional<ParsedRequest> RequestParser::Parse(std::string_view target, RequestError& error) {
    if (target.size() > kMaxTargetBytes) {
        error = Fail(414, "target", "longer than 4096 bytes");
        return std::nullopt;
    }
    std::string_view path = target;
    std::string_view query;
    bool hasQuery = false;
    if (auto mark = target.find('?'); mark != std::string_view::npos) {
        path = target.substr(0, mark);
        query = target.substr(mark + 1);
        hasQuery = true;
    }
    if (path.size() < 2 || path[0] != '/') {
        error = Fail(404, "route", "expected /<language>/<operation>");
        return std::nullopt;
    }
    // The search starts after the leading slash. For "/en/info.php" it finds index 3, which gives
    // "en" and "info.php". A further slash stays in the operation, which then matches nothing in
    // the table.
    auto slash = path.find('/', 1);
    if (slash == std::string_view::npos) {
        error = Fail(404, "route", "expected /<language>/<operation>");
        return std::nullopt;
    }
    ParsedRequest request;
    request.language = std::string(path.substr(1, slash - 1));
    request.operation = std::string(path.substr(slash + 1));
    // Only the form of the code is checked here: 1 to 16 ASCII letters or hyphens. Whether a
    // catalog has that language is not asked.
    bool codeText = !request.language.empty() && request.language.size() <= 16 &&
                    std::all_of(request.language.begin(), request.language.end(),
                                [](char c) { return IsAsciiLetter(c) || c == '-'; });
    if (!codeText) {
        error = Fail(404, "route", "unknown language");
        return std::nullopt;
    }
    const std::vector<std::string>* expected = ParametersOf(request.operation);
    if (!expected) {
        error = Fail(404, "route", "unknown operation");
        return std::nullopt;
    }
    // No "?" at all is "missing"; a bare "?" leaves an empty query, which the loop below refuses
    // as an empty item.
    if (!hasQuery) {
        error = Fail(400, "query", "missing");
        return std::nullopt;
    }

    std::size_t start = 0;
    bool first = true;
    // "<=" gives a trailing "&" its own round. In "a=1&" the first item ends at 3, start becomes
    // 4, equal to the size, and the empty last item is refused; with "<" it would slip through.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view item = query.substr(start, end - start);
        bool last = end == query.size();
        start = end + 1;
        if (item.empty()) {
            // "info.php?&udid=…" starts with an empty item; nowhere else is one allowed.
            if (first && !last) {
                first = false;
                continue;
            }
            error = Fail(400, "query", "empty item");
            return std::nullopt;
        }
        first = false;
        // Only the first "=" splits, so later ones belong to the value. Without one, substr(0,
        // npos) takes the whole item as the name, so a bad name is reported before a missing
        // value.
        auto equals = item.find('=');
        std::string_view name = item.substr(0, equals);
        // Names are matched as sent, without percent-decoding. Once this passes, the errors below
        // can quote the name, which is then at most 32 ASCII letters.
        bool nameText = !name.empty() && name.size() <= 32 &&
                        std::all_of(name.begin(), name.end(), [](char c) { return IsAsciiLetter(c); });
        if (!nameText) {
            error = Fail(400, "query", "bad parameter name");
            return std::nullopt;
        }
        if (equals == std::string_view::npos) {
            error = Fail(400, name, "no value");
            return std::nullopt;
        }
        std::string_view raw = item.substr(equals + 1);
        auto value = PercentDecode(raw);
        if (!value) {
            error = Fail(400, name, "bad percent-encoding");
            return std::nullopt;
        }
        // The limit applies to decoded bytes, so "%41" counts as one and not three.
        if (value->size() > kMaxValueBytes) {
            error = Fail(400, name, "longer than 2048 bytes");
            return std::nullopt;
        }
        bool known = name == "udid" || name == "nudid" ||
                     std::find(expected->begin(), expected->end(), name) != expected->end();
        if (!known) {
            error = Fail(400, name, "not a parameter of " + request.operation);
            return std::nullopt;
        }
        // Value returns the first match, so a second entry of the same name would be silently
        // ignored if it were let in.
        for (const auto& [seen, unused] : request.parameters) {
            if (seen == name) {
                error = Fail(400, name, "repeated");
                return std::nullopt;
            }
        }
        request.parameters.emplace_back(std::string(name), std::move(*value));
        if (last) break;
    }

    // Presence is all that counts here: "nick=" passes with an empty value.
    for (const std::string& name : *expected) {
        bool present = std::any_of(request.parameters.begin(), request.parameters.end(),
                                   [&](const auto& entry) { return entry.first == name; });
        if (!present) {
            error = Fail(400, name, "missing");
            return std::nullopt;
        }
    }
    for (const char* name : {"udid", "nudid"}) {
        bool present = std::any_of(request.parameters.begin(), request.parameters.end(),
                                   [&](const auto& entry) { return entry.first == name; });
        if (!present) {
            error = Fail(400, name, "missing");
            return std::nullopt;
        }
    }
    // This reference points into request.parameters, which must not grow or shrink while it is in
    // use. The ids are compared after decoding, so different encodings of the same id agree.
    const std::string& udid = request.Value("udid");
    if (request.Value("nudid") != udid) {
        error = Fail(400, "nudid", "differs from udid");
        return std::nullopt;
    }
    // An empty udid passes the presence check and is refused here.
    if (!IsIdText(udid)) {
        error = Fail(400, "udid", "not an id");
        return std::nullopt;
    }
    request.udid = udid;
    return request;
}

// Accepts an optional minus and digits, so "+5", " 5" and a lone "-" are refused. The longest
// int32 text is "-2147483648" with 11 characters; the cap of 12 leaves little room for leading
// zeros. "2147483648" passes the digit check, but from_chars reports it out of range and the
// result is nullopt.
std::optional<std::int32_t> RequestParser::ParseInt32(std::string_view text) {
    std::size_t digitsStart = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() == digitsStart || text.size() > 12) return std::nullopt;
    if (!std::all_of(text.begin() + digitsStart, text.end(), IsDigit)) return std::nullopt;
    std::int32_t value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// from_chars alone would also take "inf" and "nan". The walk below asks for digits on both sides
// of a point, so "1." and ".5" fail too. "1e999" fits the pattern but is out of range for a
// double, so the status check refuses it.
std::optional<double> RequestParser::ParseDouble(std::string_view text) {
    // -?digits(.digits)?([eE][+-]?digits)?, checked here so from_chars sees nothing else.
    std::size_t i = 0;
    if (text.size() > 64) return std::nullopt;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == intStart) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fracStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == fracStart) return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == expStart) return std::nullopt;
    }
    // Anything left over, such as the "x" in "1.5x", means the text is not wholly a number.
    if (i != text.size()) return std::nullopt;
    double value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Decodes strictly: one malformed sequence makes the whole text nullopt, while empty text gives an
// empty list.
std::optional<std::vector<char32_t>> RequestParser::DecodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length. A continuation byte, 0x80 to
        // 0xBF, matches none of the patterns and gets 0, which is refused.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t point = length == 1   ? byte
                         : length == 2 ? (byte & 0x1F)
                         : length == 3 ? (byte & 0x0F)
                                       : (byte & 0x07);
        // Each further byte must start with the bits 10 and adds six bits. "Ä" is C3 84: 0x03
        // shifted by six, joined with 0x04, gives 0xC4.
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to
        // 0 in two bytes, below 0x80, so it is refused as overlong. Surrogates and values above
        // 0x10FFFF are refused too.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

// Returns an empty string when the nick is acceptable, otherwise the reason. The length is counted
// in code points, so 20 letters like "Ä" fit although they take 40 bytes.
std::string RequestParser::NickProblem(std::string_view nick) {
    auto points = DecodeUtf8(nick);
    if (!points) return "not UTF-8";
    if (points->empty() || points->size() > 20) return "1 to 20 characters";
    // front() and back() need at least one element, so the emptiness check has to come first.
    if (points->front() == U' ' || points->back() == U' ') return "starts or ends with a space";
    for (char32_t point : *points) {
        // u_isalpha takes letters of any script, but the only digits allowed are 0 to 9. A
        // combining accent is not a letter, so "A" followed by U+0308 is refused while the single
        // code point "Ä" passes.
        bool allowed = point == U' ' || point == U'_' || point == U'-' || (point >= U'0' && point <= U'9') ||
                       u_isalpha(static_cast<UChar32>(point));
        if (!allowed) return "only letters, digits, space, \"_\" and \"-\"";
    }
    return "";
}

}  // namespace StandIn
