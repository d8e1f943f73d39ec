/*
 * Expands composite format strings for the templates in Format.h, which pass each argument as a
 * pointer paired with the append function for its type. A single left-to-right pass copies literal
 * text, turns doubled braces into single ones and, for an item, reads index, alignment and item
 * format before the argument writes its text straight into the output. Padding is added
 * afterwards, because the width of that text is known only then. AppendComposite wraps the pass
 * and cuts the output back to its old length when anything throws.
 */
#include "runtime/Format.h"

#include "runtime/Exception.h"

namespace System::detail {
namespace {

// Beyond these the platform stops reading digits; an alignment this wide is refused rather than padded.
constexpr std::size_t IndexLimit = 1'000'000;
constexpr std::size_t AlignmentLimit = 1'000'000;

[[noreturn]] void ThrowFormatError() { throw FormatException("Input string was not in a correct format."); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts once. The text is not validated.
std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void AppendItems(std::string& out, std::string_view format, std::span<const FormatArgumentRef> arguments) {
    const std::size_t length = format.size();
    std::size_t pos = 0;
    while (true) {
        while (pos < length) {
            const char ch = format[pos];
            if (ch == '}') {
                // The brace that closes an item is consumed by the item code below, so a '}' met
                // here is either doubled or an error.
                if (pos + 1 < length && format[pos + 1] == '}') {
                    out += '}';
                    pos += 2;
                    continue;
                }
                ThrowFormatError();
            }
            if (ch == '{') {
                // In "{{{0}}}" the first two braces give '{', the third opens the item, and the
                // "}}" left after the item gives '}'.
                if (pos + 1 < length && format[pos + 1] == '{') {
                    out += '{';
                    pos += 2;
                    continue;
                }
                break;
            }
            // With no brace left the search gives npos; the minimum turns that into the end of the
            // text, so the rest is copied whole.
            const std::size_t next = std::min(format.find_first_of("{}", pos), length);
            out.append(format, pos, next - pos);
            pos = next;
        }
        if (pos == length) return;

        ++pos;  // '{'
        if (pos == length || !IsDigit(format[pos])) ThrowFormatError();
        std::size_t index = 0;
        do {
            // Stopping at IndexLimit keeps the index from overflowing: twenty nines stop at
            // 9,999,999, and the range check below throws before the unread digits matter.
            index = index * 10 + static_cast<std::size_t>(format[pos] - '0');
            ++pos;
            if (pos == length) ThrowFormatError();
        } while (IsDigit(format[pos]) && index < IndexLimit);
        if (index >= arguments.size()) {
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument "
                "list.");
        }

        while (pos < length && format[pos] == ' ') ++pos;
        bool leftAlign = false;
        std::size_t width = 0;
        if (pos < length && format[pos] == ',') {
            ++pos;
            while (pos < length && format[pos] == ' ') ++pos;
            if (pos == length) ThrowFormatError();
            if (format[pos] == '-') {
                leftAlign = true;
                ++pos;
                if (pos == length) ThrowFormatError();
            }
            if (!IsDigit(format[pos])) ThrowFormatError();
            do {
                width = width * 10 + static_cast<std::size_t>(format[pos] - '0');
                // Tested after every digit, so a long run of digits throws well before the width
                // could overflow.
                if (width >= AlignmentLimit) ThrowFormatError();
                ++pos;
                if (pos == length) ThrowFormatError();
            } while (IsDigit(format[pos]));
        }

        while (pos < length && format[pos] == ' ') ++pos;
        std::string_view itemFormat;
        if (pos < length && format[pos] == ':') {
            const std::size_t start = ++pos;
            while (true) {
                if (pos == length) ThrowFormatError();
                if (format[pos] == '}') break;
                // Braces cannot be escaped inside an item's format: the first '}' ends it and a
                // '{' is an error.
                if (format[pos] == '{') ThrowFormatError();
                ++pos;
            }
            itemFormat = format.substr(start, pos - start);
        } else if (pos == length || format[pos] != '}') {
            ThrowFormatError();
        }
        ++pos;  // '}'

        // Marks where this argument's text begins, for measuring it and for inserting the left
        // padding in front of it.
        const std::size_t start = out.size();
        arguments[index].append(out, arguments[index].value, itemFormat);
        if (width > 0) {
            const std::size_t written = CountCodePoints(std::string_view(out).substr(start));
            if (written < width) {
                if (leftAlign) {
                    out.append(width - written, ' ');
                } else {
                    out.insert(start, width - written, ' ');
                }
            }
        }
    }
}

}  // namespace

void AppendCodePoint(std::string& out, char32_t codePoint) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so U+FFFD takes their
    // place.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC becomes E2 82 AC: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

void AppendComposite(std::string& out, std::string_view format,
                     std::span<const FormatArgumentRef> arguments) {
    const std::size_t start = out.size();
    out.reserve(start + format.size() + 8 * arguments.size());
    try {
        AppendItems(out, format, arguments);
    } catch (...) {
        // Removes literal text and earlier arguments already written, then passes the same
        // exception on.
        out.resize(start);
        throw;
    }
}

}  // namespace System::detail
