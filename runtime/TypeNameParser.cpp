/*
 * Turns a written type name into a normalized full name plus an optional module, or nothing when
 * the text doesn't fit the grammar. Parse drives one left-to-right scan with a shared cursor:
 * ParseType consumes the name and calls itself for generic arguments, then Parse splits what
 * follows the top-level comma. Blanks around names and argument assembly names are dropped, so
 * "L[[A, m], B]" and "L[A,B]" both give "L[A,B]".
 */
#include "runtime/TypeNameParser.h"

namespace System::Internal {
namespace {

// Deeper nesting than any real name; keeps hostile input from recursing without bound.
constexpr int kMaxDepth = 16;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    std::optional<ParsedTypeName> Parse() {
        ParsedTypeName result;
        if (!ParseType(0, result.fullName)) return std::nullopt;
        SkipBlanks();
        if (AtEnd()) return result;
        // Text left after a complete type is accepted only behind a comma: "A[B]C" stops here at
        // 'C'.
        if (Peek() != ',') return std::nullopt;
        ++_pos;
        // The rest is the assembly name: the module, then "Key=Value" parts that are ignored.
        std::string_view rest = _text.substr(_pos);
        if (rest.find_first_of("[]") != std::string_view::npos) return std::nullopt;
        bool first = true;
        while (true) {
            size_t comma = rest.find(',');
            // With no comma left, npos as the count takes the whole remainder. A trailing comma
            // leaves an empty part, which has no '=' and so fails below.
            std::string_view part = Trim(rest.substr(0, comma));
            if (first) {
                if (part.empty() || part.find('=') != std::string_view::npos) return std::nullopt;
                result.moduleName = std::string(part);
                result.hasModule = true;
                first = false;
            } else if (part.find('=') == std::string_view::npos) {
                return std::nullopt;
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        return result;
    }

private:
    bool AtEnd() const { return _pos >= _text.size(); }
    char Peek() const { return _text[_pos]; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek())) ++_pos;
    }

    // A simple name, optionally followed by generic arguments in brackets.
    bool ParseType(int depth, std::string& out) {
        // The outermost name has depth 0, so depth 16 still parses and 17 fails. The check
        // precedes any reading, which bounds the recursion for both argument forms.
        if (depth > kMaxDepth) return false;
        SkipBlanks();
        size_t start = _pos;
        while (!AtEnd() && Peek() != '[' && Peek() != ']' && Peek() != ',') ++_pos;
        std::string_view name = Trim(_text.substr(start, _pos - start));
        if (name.empty()) return false;
        // Output is appended as parsing goes, so after a failure it holds a partial name; Parse
        // discards it by returning nullopt.
        out.append(name);
        if (AtEnd() || Peek() != '[') return true;
        ++_pos;
        out.push_back('[');
        bool firstArgument = true;
        while (true) {
            SkipBlanks();
            if (AtEnd()) return false;
            if (!firstArgument) out.push_back(',');
            firstArgument = false;
            // An inner '[' opens a qualified argument whose commas belong to its assembly name. In
            // a plain argument, a comma starts the next argument instead.
            if (Peek() == '[') {
                ++_pos;
                if (!ParseType(depth + 1, out)) return false;
                SkipBlanks();
                if (!AtEnd() && Peek() == ',') {
                    // The argument's own assembly name: skipped up to its closing bracket.
                    while (!AtEnd() && Peek() != ']') {
                        // A bracket inside the skipped assembly name is refused; otherwise the
                        // scan could stop at a ']' that closes something else.
                        if (Peek() == '[') return false;
                        ++_pos;
                    }
                }
                if (AtEnd() || Peek() != ']') return false;
                ++_pos;
            } else if (Peek() == ']') {
                return false;  // "[]" (arrays) and empty argument lists are not registered types
            } else if (!ParseType(depth + 1, out)) {
                return false;
            }
            SkipBlanks();
            if (AtEnd()) return false;
            if (Peek() == ']') {
                ++_pos;
                out.push_back(']');
                return true;
            }
            if (Peek() != ',') return false;
            ++_pos;
        }
    }

    // A view, not a copy: the caller's text must outlive the parser. The results are owned
    // strings.
    std::string_view _text;
    size_t _pos = 0;
};

}  // namespace

std::optional<ParsedTypeName> ParseTypeName(std::string_view text) { return Parser(text).Parse(); }

}  // namespace System::Internal
