/*
 * Parses, writes, generates and hashes 128-bit identifiers. Every text form narrows down to one
 * path: white space is trimmed, brackets are checked and removed, dashes are checked and dropped,
 * and the remaining 32 digits become bytes and then fields. The parse helpers report failure as a
 * pointer to a constant message, which the throwing entry points put into a FormatException and
 * the Try versions turn into false. Two byte orders meet here: text order has the most significant
 * byte first, while the 16-byte form stores the first three fields little-endian.
 */
#include "runtime/Guid.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstring>
#include <ostream>

#include "runtime/Exception.h"
#include "runtime/Text.h"

namespace System {
namespace {

constexpr char kUnrecognizedFormat[] = "Unrecognized Guid format.";
constexpr char kWrongLength[] =
    "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).";
constexpr char kMisplacedDashes[] = "Dashes are in the wrong position for GUID parsing.";
constexpr char kNotHex[] = "Guid string should only contain hexadecimal characters.";
constexpr char kBadFormat[] =
    "Format string can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\" or \"b\".";

// Why a text did not parse; null when it did.
using ParseError = const char*;

// Gives 0 to 15, or -1 for anything else, so signs, spaces, dashes and NUL bytes are all refused
// as digits.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The 32 hex digits, in text order, into the 16 bytes of the fields in text order.
ParseError ReadDigits(std::string_view digits, std::array<std::uint8_t, 16>& fieldBytes) {
    // The caller must supply 32 characters, as the length is not checked here. A bad digit leaves
    // the array partly filled, so it may be used only on success.
    for (std::size_t index = 0; index < 16; ++index) {
        const int high = HexValue(digits[2 * index]);
        const int low = HexValue(digits[2 * index + 1]);
        if (high < 0 || low < 0) return kNotHex;
        fieldBytes[index] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return nullptr;
}

// Builds the fields from bytes in text order, most significant first: 00 11 22 33 gives
// 0x00112233. The span constructor would read the same four bytes as 0x33221100, so the two cannot
// be swapped.
Guid FromFieldBytes(const std::array<std::uint8_t, 16>& bytes) {
    const auto a = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                   static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    const auto b = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    const auto c = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    return Guid(a, b, c, bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                bytes[15]);
}

// The result is assigned only after all 32 digits have been read, so a failed parse does not touch
// it.
ParseError ParseN(std::string_view text, Guid& result) {
    if (text.size() != 32) return kWrongLength;
    std::array<std::uint8_t, 16> bytes;
    if (ParseError error = ReadDigits(text, bytes)) return error;
    result = FromFieldBytes(bytes);
    return nullptr;
}

// The length is tested first, which keeps the fixed dash positions within the text. A fifth dash
// elsewhere is copied as if it were a digit and then fails as not hexadecimal.
ParseError ParseD(std::string_view text, Guid& result) {
    if (text.size() != 36) return kWrongLength;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return kMisplacedDashes;
    // The 36 characters less the four dashes fill this buffer exactly.
    char digits[32];
    std::size_t count = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (index == 8 || index == 13 || index == 18 || index == 23) continue;
        digits[count++] = text[index];
    }
    return ParseN(std::string_view(digits, sizeof digits), result);
}

// 38 is the 36 characters of the dashed form plus two brackets. Testing the length first makes
// front and back valid even for empty text; it also means that a missing bracket is reported as a
// wrong length, and a wrong one as an unrecognized format.
ParseError ParseBracketed(std::string_view text, char open, char close, Guid& result) {
    if (text.size() != 38) return kWrongLength;
    if (text.front() != open || text.back() != close) return kUnrecognizedFormat;
    return ParseD(text.substr(1, 36), result);
}

// The text without the white space around it. Malformed bytes are not white space, so they stay and
// fail the parse.
std::string_view TrimWhiteSpace(std::string_view text) {
    // These starting values mean that nothing but white space has been seen. If that is still so
    // after the loop, begin is not below end and the result is empty.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t position = 0; position < text.size();) {
        // Decoding moves position past the character, so its first byte is remembered here. The
        // first other character fixes begin, and each later one pushes end forward, which leaves
        // inner white space inside the result to fail as a digit.
        const std::size_t start = position;
        if (!Text::IsWhiteSpace(Text::DecodeNext(text, position))) {
            if (begin == text.size()) begin = start;
            end = position;
        }
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

// The first character selects a bracketed form; otherwise a dash anywhere selects the dashed form.
// Digits with a single dash in the middle are thus judged as the dashed form and fail on its
// length.
ParseError ParseAnyForm(std::string_view text, Guid& result) {
    text = TrimWhiteSpace(text);
    if (text.empty()) return kUnrecognizedFormat;
    switch (text.front()) {
        case '(':
            return ParseBracketed(text, '(', ')', result);
        case '{':
            return ParseBracketed(text, '{', '}', result);
        default:
            return text.find('-') != std::string_view::npos ? ParseD(text, result) : ParseN(text, result);
    }
}

// The format letter in upper case, or 0 for a format that is not one of D, N, B and P.
char FormatLetter(std::string_view format) {
    if (format.empty()) return 'D';
    if (format.size() != 1) return 0;
    switch (format[0]) {
        case 'D':
        case 'd':
            return 'D';
        case 'N':
        case 'n':
            return 'N';
        case 'B':
        case 'b':
            return 'B';
        case 'P':
        case 'p':
            return 'P';
        default:
            return 0;
    }
}

// Expects a letter from FormatLetter, whose 0 ends in the default case. White space around the
// text is accepted here too, although the form itself must match.
ParseError ParseForm(std::string_view text, char letter, Guid& result) {
    text = TrimWhiteSpace(text);
    switch (letter) {
        case 'D':
            return ParseD(text, result);
        case 'N':
            return ParseN(text, result);
        case 'B':
            return ParseBracketed(text, '{', '}', result);
        case 'P':
            return ParseBracketed(text, '(', ')', result);
        default:
            return kBadFormat;
    }
}

[[noreturn]] void ThrowRandomSourceFailure(int error) {
    throw IOException(std::string("Could not read the system's random source: ") + std::strerror(error));
}

// Fills the whole buffer or throws. A read may deliver fewer bytes than asked for or be
// interrupted by a signal, so it repeats until done reaches size.
void ReadUrandom(std::uint8_t* out, std::size_t size) {
    const int file = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (file < 0) ThrowRandomSourceFailure(errno);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file, out + done, size - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            // Saved before the file is closed, because close may change errno. End of file sets no
            // errno, so it is reported as EIO.
            const int error = got == 0 ? EIO : errno;
            ::close(file);
            ThrowRandomSourceFailure(error);
        }
    }
    ::close(file);
}

// getrandom blocks only until the kernel's pool is first seeded, so what it returns is never guessable.
void FillRandom(std::uint8_t* out, std::size_t size) {
    // Counts the bytes already filled. A short result only moves it forward, and the fallback to
    // the device file fills just the remainder.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::getrandom(out + done, size - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == ENOSYS || errno == EPERM)) {
            // An old kernel or a sandbox that filters the call.
            ReadUrandom(out + done, size - done);
            return;
        } else {
            ThrowRandomSourceFailure(got == 0 ? EIO : errno);
        }
    }
}

// Writes exactly the given number of digits, highest first, keeping leading zeros: 0x0012 with
// four digits uses shifts 12, 8, 4 and 0 and gives "0012". The shift has to be signed, as it drops
// below zero to end the loop.
void AppendHex(std::string& out, std::uint64_t value, int digits) {
    static constexpr char kLowerHex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kLowerHex[(value >> shift) & 0x0F]);
}

}  // namespace

// Reverses ToByteArray: bytes 33 22 11 00 give the first field 0x00112233. The last eight bytes
// have no byte order to undo.
Guid::Guid(std::span<const std::uint8_t, 16> bytes)
    : _a(static_cast<std::uint32_t>(bytes[3]) << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 |
         static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0]),
      _b(static_cast<std::uint16_t>(bytes[5] << 8 | bytes[4])),
      _c(static_cast<std::uint16_t>(bytes[7] << 8 | bytes[6])),
      _d{bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]} {}

Guid Guid::FromBytes(std::span<const std::uint8_t> bytes) {
    // Has to come before first<16>, which requires at least 16 bytes.
    if (bytes.size() != 16)
        throw ArgumentException("Byte array for Guid must be exactly 16 bytes long.", "bytes");
    return Guid(bytes.first<16>());
}

Guid Guid::NewGuid() {
    std::array<std::uint8_t, 16> bytes;
    FillRandom(bytes.data(), bytes.size());
    Guid guid(bytes);
    // Replaces the top four bits, so 0xABCD becomes 0x4BCD and the third group of the text starts
    // with 4.
    guid._c = static_cast<std::uint16_t>((guid._c & 0x0FFF) | 0x4000);   // version 4
    // Forces the top two bits to 10, so 0xFF becomes 0xBF and the fourth group starts with 8, 9, a
    // or b. That leaves 122 random bits.
    guid._d[0] = static_cast<std::uint8_t>((guid._d[0] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

Guid Guid::Parse(std::string_view text) {
    Guid result;
    if (ParseError error = ParseAnyForm(text, result)) throw FormatException(error);
    return result;
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    result = Empty;
    if (ParseAnyForm(text, result) == nullptr) return true;
    result = Empty;  // no half-read value
    return false;
}

// An unknown format throws the same exception type as text that does not match; only the message
// differs.
Guid Guid::ParseExact(std::string_view text, std::string_view format) {
    Guid result;
    if (ParseError error = ParseForm(text, FormatLetter(format), result)) throw FormatException(error);
    return result;
}

// An unknown format returns false here instead of throwing.
bool Guid::TryParseExact(std::string_view text, std::string_view format, Guid& result) {
    result = Empty;
    if (ParseForm(text, FormatLetter(format), result) == nullptr) return true;
    result = Empty;
    return false;
}

std::string Guid::ToString(std::string_view format) const {
    const char letter = FormatLetter(format);
    if (letter == 0) throw FormatException(kBadFormat);
    const bool dashes = letter != 'N';
    std::string out;
    // The longest form: 32 digits, four dashes and two brackets.
    out.reserve(38);
    if (letter == 'B') out.push_back('{');
    if (letter == 'P') out.push_back('(');
    AppendHex(out, _a, 8);
    if (dashes) out.push_back('-');
    AppendHex(out, _b, 4);
    if (dashes) out.push_back('-');
    AppendHex(out, _c, 4);
    if (dashes) out.push_back('-');
    // The fourth group is the first two bytes of the array; the other six make up the last group
    // of twelve digits.
    AppendHex(out, _d[0], 2);
    AppendHex(out, _d[1], 2);
    if (dashes) out.push_back('-');
    for (std::size_t index = 2; index < 8; ++index) AppendHex(out, _d[index], 2);
    if (letter == 'B') out.push_back('}');
    if (letter == 'P') out.push_back(')');
    return out;
}

// The shifts give the same bytes on any host, whatever its own byte order. The constructor from 16
// bytes must be kept in step with this layout.
std::array<std::uint8_t, 16> Guid::ToByteArray() const {
    return {static_cast<std::uint8_t>(_a),
            static_cast<std::uint8_t>(_a >> 8),
            static_cast<std::uint8_t>(_a >> 16),
            static_cast<std::uint8_t>(_a >> 24),
            static_cast<std::uint8_t>(_b),
            static_cast<std::uint8_t>(_b >> 8),
            static_cast<std::uint8_t>(_c),
            static_cast<std::uint8_t>(_c >> 8),
            _d[0],
            _d[1],
            _d[2],
            _d[3],
            _d[4],
            _d[5],
            _d[6],
            _d[7]};
}

std::int32_t Guid::GetHashCode() const {
    // The second field goes in the low half and the third in the high half, as in bytes 4 to 7 of
    // the byte form read as a little-endian word.
    const std::uint32_t second = static_cast<std::uint32_t>(_b) | static_cast<std::uint32_t>(_c) << 16;
    const std::uint32_t third = static_cast<std::uint32_t>(_d[0]) | static_cast<std::uint32_t>(_d[1]) << 8 |
                                static_cast<std::uint32_t>(_d[2]) << 16 |
                                static_cast<std::uint32_t>(_d[3]) << 24;
    const std::uint32_t fourth = static_cast<std::uint32_t>(_d[4]) | static_cast<std::uint32_t>(_d[5]) << 8 |
                                 static_cast<std::uint32_t>(_d[6]) << 16 |
                                 static_cast<std::uint32_t>(_d[7]) << 24;
    return static_cast<std::int32_t>(_a ^ second ^ third ^ fourth);
}

std::ostream& operator<<(std::ostream& stream, const Guid& guid) { return stream << guid.ToString(); }

}  // namespace System

// Mixes one half, combines it with the other and mixes again. Each step of mix can be undone, so
// two ids that differ in only one half never share a 64-bit result. Mixing the high half first
// also keeps equal halves from cancelling out in the XOR. The halves are copied in host byte
// order, so the value may differ between machines and should not be stored.
std::size_t std::hash<System::Guid>::operator()(const System::Guid& guid) const noexcept {
    const std::array<std::uint8_t, 16> bytes = guid.ToByteArray();
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, bytes.data(), sizeof low);
    std::memcpy(&high, bytes.data() + 8, sizeof high);
    auto mix = [](std::uint64_t value) {
        value ^= value >> 33;
        value *= 0xFF51AFD7ED558CCDull;
        value ^= value >> 33;
        value *= 0xC4CEB9FE1A85EC53ull;
        value ^= value >> 33;
        return value;
    };
    return static_cast<std::size_t>(mix(low ^ mix(high)));
}
