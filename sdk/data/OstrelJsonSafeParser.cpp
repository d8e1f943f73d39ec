#include "sdk/data/OstrelJsonSafeParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "sdk/data/JsonArena.h"

namespace Zorv::Ostrel::Tools {

namespace {

using Token = OstrelJson::SafeParser::Token;

enum CharClass : std::uint8_t { kPlain = 0, kSpace = 1, kBreak = 2, kMultiByteSpaceLead = 3 };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (unsigned c = 0x09; c <= 0x0D; ++c) classes[c] = kSpace;
    classes[' '] = kSpace;
    for (char c : OstrelJson::SafeParser::WORD_BREAK) classes[static_cast<unsigned char>(c)] = kBreak;
    // Leads of the UTF-8 forms of U+0085, U+00A0, U+1680, U+2000..U+205F and U+3000.
    classes[0xC2] = kMultiByteSpaceLead;
    classes[0xE1] = kMultiByteSpaceLead;
    classes[0xE2] = kMultiByteSpaceLead;
    classes[0xE3] = kMultiByteSpaceLead;
    return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

inline std::uint8_t ClassOf(const char* p) noexcept { return kClasses[static_cast<unsigned char>(*p)]; }

// The byte length of the multi-byte Unicode white space at p, or 0 when p holds anything else.
std::size_t MultiByteSpaceLength(const char* p, const char* end) noexcept {
    const auto at = [&](std::ptrdiff_t index) { return static_cast<unsigned char>(p[index]); };
    const std::ptrdiff_t left = end - p;
    switch (at(0)) {
        case 0xC2:
            return left >= 2 && (at(1) == 0x85 || at(1) == 0xA0) ? 2 : 0;
        case 0xE1:
            return left >= 3 && at(1) == 0x9A && at(2) == 0x80 ? 3 : 0;
        case 0xE2:
            if (left < 3) return 0;
            if (at(1) == 0x80) {
                const unsigned last = at(2);
                return (last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF ? 3 : 0;
            }
            return at(1) == 0x81 && at(2) == 0x9F ? 3 : 0;
        case 0xE3:
            return left >= 3 && at(1) == 0x80 && at(2) == 0x80 ? 3 : 0;
        default:
            return 0;
    }
}

// The first byte in [p, end) that is a quote or a backslash, or end. Sixteen (with SSE2) or eight bytes
// at a time while that many remain, then byte by byte: never reads past end.
const char* FindQuoteOrBackslash(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i slashes = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, slashes)));
        if (found != 0) return p + std::countr_zero(static_cast<unsigned>(found));
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t quotes = word ^ (ones * '"');
            const std::uint64_t slashes = word ^ (ones * '\\');
            // The lowest flagged byte is exact (a borrow only runs toward higher bytes).
            const std::uint64_t found = (((quotes - ones) & ~quotes) | ((slashes - ones) & ~slashes)) & highs;
            if (found != 0) return p + (std::countr_zero(found) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != '"' && *p != '\\') ++p;
    return p;
}

// Past the continuation bytes that follow `lead` at p (up to three, as the lead announces); p itself for
// a lead of one byte.
const char* PastCodePoint(unsigned char lead, const char* p, const char* end) noexcept {
    if (lead < 0xC0) return p;
    for (int extra = lead >= 0xF0   ? 3
                     : lead >= 0xE0 ? 2
                                    : 1;
         extra > 0 && p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80; --extra) {
        ++p;
    }
    return p;
}

// 1e0 to 1e22: the powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Appends the run of decimal digits at p to magnitude (which wraps around past 2^64: callers reject runs
// that long) and returns its end. Eight digits at a time while eight bytes remain; never reads past end.
[[gnu::always_inline]] inline const char* ReadDigits(const char* p, const char* end,
                                                     std::uint64_t& magnitude) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t zeros = 0x3030303030303030ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        static constexpr std::array<std::uint64_t, 9> kScales = {1,      10,      100,      1000,     10000,
                                                                 100000, 1000000, 10000000, 100000000};
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t values = word - zeros;
            // A byte is not a digit when its value is 10 or more, or it was below '0' and wrapped. Borrows
            // and carries only run toward higher bytes, so the lowest flagged byte is exact.
            const std::uint64_t others = (values | (values + (0x7F - 9) * 0x0101010101010101ull)) & highs;
            const int count = others == 0 ? 8 : std::countr_zero(others) >> 3;
            if (count == 0) return p;
            // The digits moved to the high bytes, the first (most significant) lowest, zeros before them.
            std::uint64_t chunk = count == 8 ? values : values << (8 * (8 - count));
            chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFull;
            chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFull;
            chunk = (chunk * 10000 + (chunk >> 32)) & 0xFFFFFFFFull;
            magnitude = magnitude * kScales[static_cast<std::size_t>(count)] + chunk;
            p += count;
            if (count < 8) return p;
        }
    }
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
        magnitude = magnitude * 10 + static_cast<unsigned char>(*p - '0');
        ++p;
    }
    return p;
}

// A string, container or number opens with this character: the tokenizer consumes none of them.
inline bool StartsValue(char c) noexcept {
    return c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9');
}

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at p (which has at least four bytes), or -1.
std::int32_t HexUnitAt(const char* p) noexcept {
    std::int32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigit(p[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The real a word denotes, or 0 when it denotes none or no finite double (out of range, the words for
// infinity).
double RealOfWord(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        if (!System::Number::TryParse(word, value, System::NumberStyles::Any)) value = 0.0;
    }
    return std::isfinite(value) ? value : 0.0;
}

bool HasExponent(std::string_view word) { return word.find_first_of("eE") != std::string_view::npos; }

JsonObject IntegerWord(std::string_view word) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc() && end == word.data() + word.size()) return JsonObject(value);
    // Trailing signs, exponents with a whole result in range and the like.
    if (System::Number::TryParse(word, value, System::NumberStyles::Any)) return JsonObject(value);
    // Any other exponent is what standard writers print for small and large doubles (1e-2, 1E22): the
    // real it denotes. This system's own writer always puts a '.' in an exponent form.
    if (HasExponent(word)) {
        const double real = RealOfWord(word);
        if (real != 0.0) return JsonObject(real);
    }
    return JsonObject(std::int64_t{0});
}

JsonObject RealWord(std::string_view word) { return JsonObject(RealOfWord(word)); }

// What an ArenaAllocator hands from allocate to construct for an object: the map's capacity in, its
// slots' address out. It only has to live until the map is built.
struct TailRequest {
    std::int32_t capacity;
    void* tail = nullptr;
};

// Places a parsed container's shared_ptr control block and the container itself in the document's arena,
// with an object's first slots right behind them when a TailRequest asks for them. The control block
// keeps a copy of the allocator; giving its block back releases one user of the arena.
template <class T>
class ArenaAllocator {
public:
    using value_type = T;

    ArenaAllocator(JsonArena* arena, TailRequest* request) noexcept : _arena(arena), _request(request) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept
        : _arena(other._arena), _request(other._request) {}

    T* allocate(std::size_t count) {
        const std::size_t tailBytes =
            _request != nullptr ? JsonObject::Map::SlotBytes(_request->capacity) : 0;
        char* const block = static_cast<char*>(_arena->Allocate(HeadBytes(count) + tailBytes));
        if (_request != nullptr) _request->tail = block + HeadBytes(count);
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T*, std::size_t) noexcept { _arena->Release(); }

    void construct(JsonObject::Map* map) {
        if (_request == nullptr) {
            ::new (static_cast<void*>(map)) JsonObject::Map();
        } else {
            ::new (static_cast<void*>(map))
                JsonObject::Map(JsonObject::Map::PlacedSlots{_request->tail, _request->capacity});
        }
    }
    template <class U>
    void destroy(U* object) noexcept {
        object->~U();
    }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept {
        return _arena == other._arena;
    }

private:
    template <class>
    friend class ArenaAllocator;

    static_assert(JsonObject::Map::SlotAlignment() <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // The head rounded up so that the tail is aligned like anything operator new returns.
    static std::size_t HeadBytes(std::size_t count) noexcept {
        constexpr std::size_t align = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
        return (count * sizeof(T) + align - 1) / align * align;
    }

    JsonArena* _arena;
    TailRequest* _request;
};

// The pending runs and the escape buffer, kept per thread between documents so that a parse starts with
// the storage the last one grew instead of growing it again; past these sizes a run gives its storage back
// when the parse ends, so one huge document does not pin its peak for good.
struct Workspace {
    std::vector<JsonObject> items;
    std::vector<std::string_view> keys;
    std::string scratch;
    ~Workspace();
};
constexpr std::size_t kKeptPendingEntries = std::size_t{1} << 15;
constexpr std::size_t kKeptScratchBytes = std::size_t{1} << 16;

// Set once the thread's workspace is destroyed at thread exit: a parse in a later destructor (of a static,
// say) then works on storage of its own.
thread_local bool tWorkspaceGone = false;

Workspace::~Workspace() { tWorkspaceGone = true; }

Workspace* ThreadWorkspace() {
    if (tWorkspaceGone) return nullptr;
    thread_local Workspace workspace;
    return &workspace;
}

// The first chunk of a document's arena: about the text's own size, which most documents' containers
// fit in or outgrow by one or two doublings.
constexpr std::size_t kSmallestFirstChunk = 1024;

}  // namespace

JsonObject OstrelJson::SafeParser::Execute(std::string_view jsonString) {
    if (jsonString.empty()) return JsonObject();
    SafeParser parser(jsonString);
    return parser.ParseByToken(parser.NextToken());
}

OstrelJson::SafeParser::SafeParser(std::string_view text) noexcept
    : _begin(text.data()), _cursor(text.data()), _end(text.data() + text.size()) {
    if (Workspace* const workspace = ThreadWorkspace()) {
        _pendingItems.swap(workspace->items);
        _pendingKeys.swap(workspace->keys);
        _scratch.swap(workspace->scratch);
    }
}

OstrelJson::SafeParser::~SafeParser() {
    // Every container has dropped its pending entries by now, also when an error unwound the parse.
    if (Workspace* const workspace = ThreadWorkspace()) {
        if (_pendingItems.capacity() <= kKeptPendingEntries) {
            _pendingItems.clear();
            workspace->items.swap(_pendingItems);
        }
        if (_pendingKeys.capacity() <= kKeptPendingEntries) {
            _pendingKeys.clear();
            workspace->keys.swap(_pendingKeys);
        }
        if (_scratch.capacity() <= kKeptScratchBytes) workspace->scratch.swap(_scratch);
    }
    if (_arena != nullptr) _arena->Close();
}

JsonArena& OstrelJson::SafeParser::Arena() {
    if (_arena == nullptr) {
        _arena = JsonArena::Create(std::max(kSmallestFirstChunk, static_cast<std::size_t>(_end - _begin)));
    }
    return *_arena;
}

void OstrelJson::SafeParser::SkipWhiteSpace() noexcept {
    while (_cursor < _end) {
        const std::uint8_t kind = ClassOf(_cursor);
        if (kind == kSpace) {
            ++_cursor;
        } else if (kind == kMultiByteSpaceLead) {
            const std::size_t length = MultiByteSpaceLength(_cursor, _end);
            if (length == 0) return;
            _cursor += length;
        } else {
            return;
        }
    }
}

std::string_view OstrelJson::SafeParser::ReadWord() noexcept {
    const char* const start = _cursor;
    while (_cursor < _end) {
        const std::uint8_t kind = ClassOf(_cursor);
        if (kind == kSpace || kind == kBreak) break;
        if (kind == kMultiByteSpaceLead && MultiByteSpaceLength(_cursor, _end) != 0) break;
        ++_cursor;
    }
    return std::string_view(start, static_cast<std::size_t>(_cursor - start));
}

void OstrelJson::SafeParser::ThrowEndOfText() const {
    throw System::FormatException("Unexpected end of JSON text at offset " +
                                  System::Number::ToString(static_cast<std::int64_t>(_cursor - _begin)) +
                                  ".");
}

OstrelJson::SafeParser::Token OstrelJson::SafeParser::NextToken() {
    SkipWhiteSpace();
    if (_cursor == _end) {
        // Inside a container a token is still owed; at the top level the text simply held nothing.
        if (_depth > 0) ThrowEndOfText();
        return Token::None;
    }
    switch (*_cursor) {
        case '{':
            return Token::CurlyOpen;
        case '[':
            return Token::SquaredOpen;
        case '}':
            ++_cursor;
            return Token::CurlyClose;
        case ']':
            ++_cursor;
            return Token::SquaredClose;
        case ',':
            ++_cursor;
            return Token::Comma;
        case ':':
            return Token::Colon;
        case '"':
            return Token::String;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return Token::Number;
        case 't':
        case 'T':
            if (MatchWord("rue")) return Token::True;
            break;
        case 'f':
        case 'F':
            if (MatchWord("alse")) return Token::False;
            break;
        case 'n':
        case 'N':
            if (MatchWord("ull")) return Token::Null;
            break;
        default:
            break;
    }
    const std::string_view word = ReadWord();
    if (word == "true" || word == "True") return Token::True;
    if (word == "false" || word == "False") return Token::False;
    if (word == "null" || word == "Null") return Token::Null;
    return Token::None;
}

JsonObject OstrelJson::SafeParser::ParseByToken(Token token) {
    switch (token) {
        case Token::CurlyOpen:
            return ParseObject();
        case Token::SquaredOpen:
            return ParseArray();
        case Token::String:
            return JsonObject(ReadText());
        case Token::Number:
            return ParseNumber();
        case Token::True:
            return JsonObject(true);
        case Token::False:
            return JsonObject(false);
        default:
            return JsonObject();
    }
}

void OstrelJson::SafeParser::PushValue() {
    // The usual first characters lead straight to their reader; the tokenizer would give the same token
    // without consuming anything. White space, words and the rest take the tokenizer's way. A text is
    // built in its pending entry, not built and then moved there.
    if (_cursor < _end) {
        switch (*_cursor) {
            case '"':
                _pendingItems.emplace_back(ReadText());
                return;
            case '{': {
                JsonObject members = ParseObject();
                _pendingItems.push_back(std::move(members));
                return;
            }
            case '[': {
                JsonObject items = ParseArray();
                _pendingItems.push_back(std::move(items));
                return;
            }
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                _pendingItems.push_back(ParseNumber());
                return;
            default:
                break;
        }
    }
    _pendingItems.push_back(ParseByToken(NextToken()));
}

void OstrelJson::SafeParser::EnterContainer() {
    if (++_depth > MaxDepth) throw System::FormatException("JSON nesting deeper than 512 levels.");
}

JsonObject OstrelJson::SafeParser::ParseObject() {
    EnterContainer();
    ++_cursor;
    // Keys wait in _pendingKeys and values among _pendingItems, shared with the arrays. A nested
    // container pushes and drops its own entries while a value is read, so this object's key i and
    // value i are always entry i of its two runs.
    const std::size_t firstKey = _pendingKeys.size();
    const std::size_t firstItem = _pendingItems.size();
    // Drops this object's pending entries on every way out, also when an error unwinds.
    struct Truncate {
        SafeParser& parser;
        std::size_t firstKey;
        std::size_t firstItem;
        ~Truncate() {
            parser._pendingKeys.resize(firstKey);
            parser._pendingItems.resize(firstItem);
        }
    } truncate{*this, firstKey, firstItem};
    while (true) {
        // A key's quote or the closing brace right at the cursor is the token the tokenizer would give.
        Token token;
        if (_cursor < _end && *_cursor == '"') {
            token = Token::String;
        } else if (_cursor < _end && *_cursor == '}') {
            ++_cursor;
            break;
        } else {
            token = NextToken();
        }
        if (token == Token::Comma) continue;
        if (token == Token::None) {
            --_depth;
            return JsonObject();
        }
        if (token == Token::CurlyClose) break;
        while (true) {
            // Whatever character stands here opens the key, as a quote would.
            _pendingKeys.push_back(ReadKey());
            // Compact text has its colon right after the key; the tokenizer reads anything else.
            if (!(_cursor < _end && *_cursor == ':') && NextToken() != Token::Colon) {
                --_depth;
                return JsonObject();
            }
            ++_cursor;
            PushValue();
            // A comma straight before the next key's quote: what the tokenizer would find, read in place.
            if (_end - _cursor < 2 || _cursor[0] != ',' || _cursor[1] != '"') break;
            ++_cursor;
        }
    }
    --_depth;
    const auto count = static_cast<std::int32_t>(_pendingKeys.size() - firstKey);
    if (count == 0) {
        return JsonObject(
            std::allocate_shared<JsonObject::Map>(ArenaAllocator<JsonObject::Map>(&Arena(), nullptr)));
    }
    TailRequest request{count};
    auto members = std::allocate_shared<JsonObject::Map>(ArenaAllocator<JsonObject::Map>(&Arena(), &request));
    // Set keeps the first appearance's place and takes the later value.
    for (std::size_t index = 0; index < static_cast<std::size_t>(count); ++index) {
        members->Set(std::string(_pendingKeys[firstKey + index]),
                     std::move(_pendingItems[firstItem + index]));
    }
    return JsonObject(std::move(members));
}

JsonObject OstrelJson::SafeParser::ParseArray() {
    EnterContainer();
    ++_cursor;
    const std::size_t first = _pendingItems.size();
    struct Truncate {
        std::vector<JsonObject>& items;
        std::size_t first;
        ~Truncate() { items.resize(first); }
    } truncate{_pendingItems, first};
    while (true) {
        // An element right at the cursor (compact text) is read without a separate token.
        if (_cursor < _end && StartsValue(*_cursor)) {
            PushValue();
            if (_cursor < _end && *_cursor == ',') ++_cursor;
            continue;
        }
        if (_cursor < _end && *_cursor == ']') {
            ++_cursor;
            break;
        }
        const Token token = NextToken();
        if (token == Token::Comma) continue;
        // A colon is never consumed by the tokenizer, so an array meeting one gives up like on a bad
        // word; the enclosing reader goes on from the colon.
        if (token == Token::None || token == Token::Colon) {
            --_depth;
            return JsonObject();
        }
        if (token == Token::SquaredClose) break;
        JsonObject item = ParseByToken(token);
        _pendingItems.push_back(std::move(item));
        // The usual separator, consumed here as the tokenizer would.
        if (_cursor < _end && *_cursor == ',') ++_cursor;
    }
    --_depth;
    const auto begin = _pendingItems.begin() + static_cast<std::ptrdiff_t>(first);
    JsonArena& arena = Arena();
    return JsonObject(std::allocate_shared<JsonObject::Array>(
        ArenaAllocator<JsonObject::Array>(&arena, nullptr), std::make_move_iterator(begin),
        std::make_move_iterator(_pendingItems.end()), JsonItemAllocator<JsonObject>(&arena)));
}

std::string_view OstrelJson::SafeParser::ReadText() {
    if (_cursor == _end) return std::string_view();
    // The opening character is one whole code point, whatever it is.
    const auto lead = static_cast<unsigned char>(*_cursor++);
    _cursor = PastCodePoint(lead, _cursor, _end);
    // Most texts have no escape: they are read in place.
    const char* const start = _cursor;
    _cursor = FindQuoteOrBackslash(_cursor, _end);
    if (_cursor == _end) return std::string_view(start, static_cast<std::size_t>(_cursor - start));
    if (*_cursor == '"') {
        ++_cursor;
        return std::string_view(start, static_cast<std::size_t>(_cursor - 1 - start));
    }
    // A text with escapes is decoded into the scratch buffer, whose storage outlives this call.
    _scratch.assign(start, static_cast<std::size_t>(_cursor - start));
    while (true) {
        ++_cursor;  // the backslash
        AppendEscape(_scratch);
        const char* const runStart = _cursor;
        _cursor = FindQuoteOrBackslash(_cursor, _end);
        _scratch.append(runStart, static_cast<std::size_t>(_cursor - runStart));
        if (_cursor == _end) break;
        if (*_cursor == '"') {
            ++_cursor;
            break;
        }
    }
    return _scratch;
}

std::string_view OstrelJson::SafeParser::ReadKey() {
    const std::string_view key = ReadText();
    // A decoded key would be overwritten by the next text with escapes: it waits in the arena instead,
    // uncounted (it is dead weight once its object is built, and goes with the arena).
    if (key.empty() || key.data() != _scratch.data()) return key;
    char* const copy = static_cast<char*>(Arena().AllocateUncounted(key.size()));
    std::memcpy(copy, key.data(), key.size());
    return std::string_view(copy, key.size());
}

std::uint32_t OstrelJson::SafeParser::ReadHexUnit() {
    if (_end - _cursor < 4) {
        throw System::FormatException("Incomplete \\u escape in JSON text at offset " +
                                      System::Number::ToString(static_cast<std::int64_t>(_cursor - _begin)) +
                                      ".");
    }
    const std::int32_t unit = HexUnitAt(_cursor);
    if (unit < 0) {
        throw System::FormatException("Invalid \\u escape in JSON text at offset " +
                                      System::Number::ToString(static_cast<std::int64_t>(_cursor - _begin)) +
                                      ".");
    }
    _cursor += 4;
    return static_cast<std::uint32_t>(unit);
}

void OstrelJson::SafeParser::AppendEscape(std::string& out) {
    if (_cursor == _end) return;
    const char escaped = *_cursor++;
    switch (escaped) {
        case '"':
        case '\\':
        case '/':
            out.push_back(escaped);
            return;
        case 'b':
            out.push_back('\b');
            return;
        case 'f':
            out.push_back('\f');
            return;
        case 'n':
            out.push_back('\n');
            return;
        case 'r':
            out.push_back('\r');
            return;
        case 't':
            out.push_back('\t');
            return;
        case 'u':
            break;
        default:
            // An unknown escape is dropped with its backslash: the whole character after it, as the
            // opening character is read, so valid UTF-8 stays valid.
            _cursor = PastCodePoint(static_cast<unsigned char>(escaped), _cursor, _end);
            return;
    }
    const std::uint32_t unit = ReadHexUnit();
    if (unit >= 0xD800 && unit <= 0xDBFF && _end - _cursor >= 6 && _cursor[0] == '\\' && _cursor[1] == 'u') {
        const std::int32_t low = HexUnitAt(_cursor + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            _cursor += 6;
            System::Text::AppendCodePoint(
                out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00));
            return;
        }
    }
    // A lone surrogate has no UTF-8 form; AppendCodePoint gives U+FFFD for it.
    System::Text::AppendCodePoint(out, unit);
}

bool OstrelJson::SafeParser::EndsWord(const char* p) const noexcept {
    if (p == _end) return true;
    const std::uint8_t kind = ClassOf(p);
    return kind == kSpace || kind == kBreak ||
           (kind == kMultiByteSpaceLead && MultiByteSpaceLength(p, _end) != 0);
}

bool OstrelJson::SafeParser::MatchWord(std::string_view rest) noexcept {
    // The first letter was checked by the caller; a longer word ("nullx") is left to ReadWord.
    if (_end - _cursor - 1 < static_cast<std::ptrdiff_t>(rest.size())) return false;
    // Byte by byte: the words are three or four letters, shorter than a call to memcmp.
    for (std::size_t index = 0; index < rest.size(); ++index) {
        if (_cursor[1 + index] != rest[index]) return false;
    }
    const char* const after = _cursor + 1 + rest.size();
    if (!EndsWord(after)) return false;
    _cursor = after;
    return true;
}

JsonObject OstrelJson::SafeParser::ParseNumber() {
    // The plain shapes in one pass: [-]digits, and [-]digits.digits[e[+-]digits] when the word ends there.
    // Anything else (trailing signs, a bare exponent, overlong digit runs) takes the general path below.
    const char* p = _cursor;
    if (*p == '-') ++p;
    const char* const digits = p;
    std::uint64_t magnitude = 0;
    p = ReadDigits(p, _end, magnitude);
    const std::ptrdiff_t count = p - digits;
    if (count > 0 && count <= 18 && EndsWord(p)) {
        const auto value = static_cast<std::int64_t>(magnitude);
        const bool negative = *_cursor == '-';
        _cursor = p;
        return JsonObject(negative ? -value : value);
    }
    if (count > 0 && p < _end && *p == '.') {
        ++p;
        const char* const fraction = p;
        p = ReadDigits(p, _end, magnitude);
        const std::ptrdiff_t fractionDigits = p - fraction;
        int exponent = 0;
        bool exponentRead = true;
        if (p < _end && (*p == 'e' || *p == 'E')) {
            ++p;
            const bool negativeExponent = p < _end && *p == '-';
            if (p < _end && (*p == '+' || *p == '-')) ++p;
            const char* const exponentDigits = p;
            while (p < _end && static_cast<unsigned char>(*p - '0') < 10) {
                if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
                ++p;
            }
            exponentRead = p != exponentDigits;
            if (negativeExponent) exponent = -exponent;
        }
        if (EndsWord(p)) {
            // Exact digits (at most 2^53) times or over an exact power of ten up to 1e22: one correctly
            // rounded operation, the very double that from_chars gives.
            const std::ptrdiff_t scale = exponent - fractionDigits;
            if (exponentRead && count + fractionDigits <= 19 && magnitude <= (std::uint64_t{1} << 53) &&
                scale >= -22 && scale <= 22) {
                const auto exact = static_cast<double>(magnitude);
                const double value = scale < 0 ? exact / kExactPowersOfTen[static_cast<std::size_t>(-scale)]
                                               : exact * kExactPowersOfTen[static_cast<std::size_t>(scale)];
                const bool negative = *_cursor == '-';
                _cursor = p;
                return JsonObject(negative ? -value : value);
            }
            double value = 0.0;
            const auto [end, error] = std::from_chars(_cursor, p, value);
            if (error == std::errc() && end == p && std::isfinite(value)) {
                _cursor = p;
                return JsonObject(value);
            }
        }
    }
    const std::string_view word = ReadWord();
    if (word.find('.') != std::string_view::npos) return RealWord(word);
    return IntegerWord(word);
}

}  // namespace Zorv::Ostrel::Tools
