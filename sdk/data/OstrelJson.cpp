/*
 * Turns JSON text into a tree and back by handing the work to SafeParser and Serializer, and
 * changes the layout of existing text itself. Prettify and Uglify each make a single pass in which
 * a QuoteTracker and an inString flag separate string content from structure. Neither checks the
 * grammar, so malformed text is reformatted as it comes.
 */
#include "sdk/data/OstrelJson.h"

#include <cstddef>

#include "sdk/data/OstrelJsonSafeParser.h"
#include "sdk/data/OstrelJsonSerializer.h"

namespace Zorv::Ostrel::Tools {

namespace {

// Tells a string literal's own quotes from escaped ones: an odd run of backslashes escapes a quote.
class QuoteTracker {
public:
    // Feeds one character; true when it is a quote that opens or closes a string literal.
    bool IsLiteralQuote(char c) noexcept {
        if (c == '\\') {
            ++_backslashes;
            return false;
        }
        // After two backslashes the count is even and the quote is literal; after one or three it
        // is escaped.
        const bool escaped = (_backslashes & 1) != 0;
        _backslashes = 0;
        return c == '"' && !escaped;
    }

private:
    std::size_t _backslashes = 0;
};

void AppendLineBreak(std::string& out, std::ptrdiff_t level) {
    out.push_back('\n');
    // Unmatched closers can take level below zero, which the cast would turn into a huge count.
    if (level > 0) out.append(static_cast<std::size_t>(level), '\t');
}

}  // namespace

JsonObject OstrelJson::Deserialize(std::string_view json) { return SafeParser::Execute(json); }

std::string OstrelJson::Serialize(const JsonObject& value, bool prettify) {
    return Serialize(value, BINDING_FLAGS, prettify);
}

std::string OstrelJson::Serialize(const JsonObject& value, std::int32_t bindingFlags, bool prettify) {
    std::string text = Serializer::Execute(value, bindingFlags);
    if (prettify) return Prettify(text);
    return text;
}

std::string OstrelJson::Prettify(std::string_view json) {
    std::string out;
    // Line breaks and tabs typically add a fraction of the compact size.
    out.reserve(json.size() + json.size() / 2 + 16);
    QuoteTracker quotes;
    bool inString = false;
    std::ptrdiff_t level = 0;
    for (const char c : json) {
        // The tracker must see string content too, or it would lose count of backslashes. An
        // opening quote is copied by the branch below, a closing one by the default case.
        if (quotes.IsLiteralQuote(c)) inString = !inString;
        if (inString) {
            out.push_back(c);
            continue;
        }
        switch (c) {
            case ',':
                out.push_back(c);
                AppendLineBreak(out, level);
                break;
            case ':':
                out.push_back(c);
                out.push_back(' ');
                break;
            case '{':
            case '[':
                out.push_back(c);
                // Raised before the break so the contents sit one tab deeper; the closer lowers it
                // first to line up with its opener's line.
                AppendLineBreak(out, ++level);
                break;
            case '}':
            case ']':
                AppendLineBreak(out, --level);
                out.push_back(c);
                break;
            default:
                out.push_back(c);
                break;
        }
    }
    return out;
}

std::string OstrelJson::Uglify(std::string_view json) {
    std::string out;
    // Characters are only dropped, so the input size is enough.
    out.reserve(json.size());
    QuoteTracker quotes;
    bool inString = false;
    for (const char c : json) {
        if (quotes.IsLiteralQuote(c)) inString = !inString;
        if (!inString && (c == ' ' || c == '\t' || c == '\n')) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace Zorv::Ostrel::Tools
