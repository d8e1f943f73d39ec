// Reads a request target ("/en/info.php?&udid=…&nudid=…") into its language code, operation and
// parameters, and checks them against the operation's parameter list; outside text never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StandIn {

// An HTTP error: status and the "error: <parameter or route>: <reason>" text.
struct RequestError {
    int status = 400;
    std::string message;
};

struct ParsedRequest {
    std::string language;                                         // the code in the path, e.g. "en"
    std::string operation;                                        // e.g. "submit.php"
    std::vector<std::pair<std::string, std::string>> parameters;  // decoded, in query order
    std::string udid;                                             // the caller's id (udid = nudid)

    const std::string& Value(std::string_view name) const;  // "" when absent
};

class RequestParser {
public:
    static constexpr std::size_t kMaxTargetBytes = 4096;
    static constexpr std::size_t kMaxValueBytes = 2048;
    static constexpr std::size_t kMaxIdBytes = 128;

    // The operations served, each with its parameters (udid and nudid come on top of every list).
    static const std::vector<std::string>* ParametersOf(std::string_view operation);
    static std::vector<std::string> Operations();

    // Splits and decodes the target and checks the parameter set; the language code is not looked up
    // here. The error is 414 for an over-long target, 404 for an unknown operation, else 400.
    static std::optional<ParsedRequest> Parse(std::string_view target, RequestError& error);

    // Invariant numbers: an optional "-" and decimal digits; for doubles also "." decimals and an
    // exponent. "," and anything else are refused (nullopt).
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

    // Decodes %XX and leaves everything else as sent ("+" stays "+"); nullopt for a bad escape.
    static std::optional<std::string> PercentDecode(std::string_view text);

    // Why a nickname is refused ("" when it is fine): 1..20 code points of letters, digits, space, "_"
    // and "-", valid UTF-8, not starting or ending with a space.
    static std::string NickProblem(std::string_view nick);

    // Code points of valid UTF-8 text, nullopt when it is not valid UTF-8.
    static std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);
};

}  // namespace StandIn
