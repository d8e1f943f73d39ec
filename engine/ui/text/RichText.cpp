/*
 * Turns marked-up text into characters, each with its place in the source and a style, and groups
 * them into runs. Parse walks the source once: ReadTag recognises a tag at a '<', a stack holds
 * the open tags, and StyleOfStack works out the style they add up to. Whatever is not accepted as
 * a tag stays in the text as ordinary characters. Runs later joins neighbouring characters of
 * equal style.
 */
#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "runtime/Text.h"

namespace Engine {

namespace {

enum class TagKind { Bold, Italic, Color, Size, Link };

// One recognised tag. Only the field that matches its kind is filled, and a closing tag carries no
// value.
struct Tag {
    TagKind kind = TagKind::Bold;
    bool closing = false;
    // Where the tag ends (one past its '>'), in bytes.
    std::size_t end = 0;
    std::optional<Engine::Color> color;
    float size = 0.0f;
    std::string link;
};

struct OpenTag {
    TagKind kind;
    std::optional<Engine::Color> color;
    float size = 0.0f;
    std::string link;
};

// Longer than any sensible tag; keeps a text full of '<' linear.
constexpr std::size_t kMaxTagBytes = 512;

// The position may equal the text's length, which gives an empty piece and no match; beyond that,
// substr would throw.
bool StartsWithAt(std::string_view text, std::size_t position, std::string_view prefix) {
    return text.substr(position, prefix.size()) == prefix;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexLetter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The value after '=' up to the tag's '>': quoted with " or ' (anything but that quote inside), or bare
// (no space, quote or '<'). Sets `end` past the '>'.
std::optional<std::string_view> ReadValue(std::string_view text, std::size_t position, std::size_t& end) {
    // The search for the value's end stops here, so an unclosed quote costs at most kMaxTagBytes
    // rather than the rest of the text.
    const std::size_t limit = std::min(text.size(), position + kMaxTagBytes);
    if (position >= limit) return std::nullopt;
    const char quote = text[position];
    if (quote == '"' || quote == '\'') {
        const std::size_t found = text.substr(position + 1, limit - position - 1).find(quote);
        if (found == std::string_view::npos) return std::nullopt;
        const std::size_t close = position + 1 + found;
        // The '>' must directly follow the closing quote. For "red"> with the opening quote at 7,
        // found is 3, close is 11, the '>' is at 12 and end becomes 13.
        if (close + 1 >= limit || text[close + 1] != '>') return std::nullopt;
        end = close + 2;
        return text.substr(position + 1, close - position - 1);
    }
    std::size_t cursor = position;
    while (cursor < limit && text[cursor] != '>') {
        const char c = text[cursor];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == '<') {
            return std::nullopt;
        }
        ++cursor;
    }
    // An empty bare value is refused here, while an empty quoted one is returned and left to the
    // caller to refuse.
    if (cursor >= limit || cursor == position) return std::nullopt;
    end = cursor + 1;
    return text.substr(position, cursor - position);
}

// "#RRGGBB" or "#RRGGBBAA" (the short forms too), or a colour name. A bare word of hex letters ("bad")
// is no name, so it is refused rather than read as digits.
std::optional<Engine::Color> ReadColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') {
        if (value.size() < 2) return std::nullopt;
        return Engine::Color::ParseHtml(value);
    }
    bool nonHexLetter = false;
    for (const char c : value) {
        if (!IsAsciiLetter(c)) return std::nullopt;
        if (!IsHexLetter(c)) nonHexLetter = true;
    }
    if (!nonHexLetter) return std::nullopt;
    return Engine::Color::ParseHtml(value);
}

std::optional<float> ReadSize(std::string_view value) {
    float size = 0.0f;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    // The whole value must be a plain number: "12px" stops early and is refused, and so is "1e3",
    // as the fixed format takes no exponent.
    const auto [stop, error] = std::from_chars(first, last, size, std::chars_format::fixed);
    if (error != std::errc() || stop != last) return std::nullopt;
    // from_chars also accepts "inf" and "nan", so those are ruled out here along with zero and
    // negative sizes.
    if (!std::isfinite(size) || !(size > 0.0f) || size > RichText::kMaxSize) return std::nullopt;
    return size;
}

// The tag starting at the '<' at `position`, or nothing when it is no tag this markup knows.
std::optional<Tag> ReadTag(std::string_view text, std::size_t position) {
    std::size_t cursor = position + 1;
    Tag tag;
    if (cursor < text.size() && text[cursor] == '/') {
        tag.closing = true;
        ++cursor;
        // Each name includes its '>', so a longer word that merely begins with "b" or a closer
        // with a space before the '>' does not match.
        static constexpr std::pair<std::string_view, TagKind> closers[] = {
            {"b>", TagKind::Bold},    {"i>", TagKind::Italic}, {"color>", TagKind::Color},
            {"size>", TagKind::Size}, {"a>", TagKind::Link},
        };
        for (const auto& [name, kind] : closers) {
            if (StartsWithAt(text, cursor, name)) {
                tag.kind = kind;
                tag.end = cursor + name.size();
                return tag;
            }
        }
        return std::nullopt;
    }
    if (StartsWithAt(text, cursor, "b>") || StartsWithAt(text, cursor, "i>")) {
        tag.kind = text[cursor] == 'b' ? TagKind::Bold : TagKind::Italic;
        tag.end = cursor + 2;
        return tag;
    }
    std::size_t end = 0;
    if (StartsWithAt(text, cursor, "color=")) {
        const auto value = ReadValue(text, cursor + 6, end);
        if (!value) return std::nullopt;
        // A value that is no colour makes the whole tag plain text, not a tag without effect.
        tag.color = ReadColor(*value);
        if (!tag.color) return std::nullopt;
        tag.kind = TagKind::Color;
    } else if (StartsWithAt(text, cursor, "size=")) {
        const auto value = ReadValue(text, cursor + 5, end);
        if (!value) return std::nullopt;
        const auto size = ReadSize(*value);
        if (!size) return std::nullopt;
        tag.kind = TagKind::Size;
        tag.size = *size;
    } else if (StartsWithAt(text, cursor, "a ")) {
        // Further spaces may stand before href, but it must be the first attribute, and ReadValue
        // allows nothing after it.
        cursor += 2;
        while (cursor < text.size() && text[cursor] == ' ') ++cursor;
        if (!StartsWithAt(text, cursor, "href=")) return std::nullopt;
        const auto value = ReadValue(text, cursor + 5, end);
        if (!value || value->empty()) return std::nullopt;
        tag.kind = TagKind::Link;
        tag.link = System::Text::ToValidUtf8(*value);
    } else {
        return std::nullopt;
    }
    tag.end = end;
    return tag;
}

// Replays the open tags from outermost to innermost, so the inner value wins: size 10 inside size
// 20 gives 10, and once the inner tag closes the next replay gives 20 again.
TextStyle StyleOfStack(const std::vector<OpenTag>& stack) {
    TextStyle style;
    for (const OpenTag& open : stack) {
        switch (open.kind) {
            case TagKind::Bold:
                style.bold = true;
                break;
            case TagKind::Italic:
                style.italic = true;
                break;
            case TagKind::Color:
                style.color = open.color;
                break;
            case TagKind::Size:
                style.size = open.size;
                break;
            case TagKind::Link:
                style.link = open.link;
                break;
        }
    }
    return style;
}

// Counts with the same decoder Parse uses for text, so tags and characters advance the source
// index in the same unit.
int CodePointCount(std::string_view text) {
    int count = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        System::Text::DecodeNext(text, position);
        ++count;
    }
    return count;
}

}  // namespace

RichText RichText::Parse(std::string_view source, bool richText) {
    RichText parsed;
    // The byte count is an upper bound on the characters, so these arrays need not grow while
    // parsing.
    parsed._characters.reserve(source.size());
    parsed._sourceIndices.reserve(source.size());
    parsed._styleIds.reserve(source.size());
    std::vector<OpenTag> stack;
    // Style 0 applies before any tag is read, so _styles must already hold one entry.
    std::uint32_t styleId = 0;
    int sourceIndex = 0;
    std::size_t position = 0;
    while (position < source.size()) {
        if (richText && source[position] == '<') {
            if (const auto tag = ReadTag(source, position)) {
                bool consumed = true;
                if (tag->closing) {
                    // The latest open tag of the kind closes, wherever it is, so mis-nested markup still
                    // ends each style where its closing tag says.
                    auto open = std::find_if(stack.rbegin(), stack.rend(),
                                             [&](const OpenTag& entry) { return entry.kind == tag->kind; });
                    // base() of the next reverse iterator points at the found element itself;
                    // open.base() would point one past it. A closing tag with nothing to close is
                    // still consumed and does not show.
                    if (open != stack.rend()) stack.erase(std::next(open).base());
                } else if (static_cast<int>(stack.size()) < kMaxDepth) {
                    stack.push_back(OpenTag{tag->kind, tag->color, tag->size, tag->link});
                } else {
                    // At the depth limit the opening tag is left in the text as visible
                    // characters.
                    consumed = false;
                }
                if (consumed) {
                    TextStyle style = StyleOfStack(stack);
                    // A tag that changes nothing, such as bold inside bold, keeps the current id.
                    // Only the current style is compared, so returning to an earlier style adds an
                    // equal entry under a new id.
                    if (!(style == parsed._styles[styleId])) {
                        parsed._styles.push_back(std::move(style));
                        styleId = static_cast<std::uint32_t>(parsed._styles.size() - 1);
                    }
                    // Hidden tags still count towards source positions: in <b>x</b> the x has
                    // index 3 and the source length is 8.
                    sourceIndex += CodePointCount(source.substr(position, tag->end - position));
                    position = tag->end;
                    continue;
                }
            }
        }
        // Also reached by a '<' that opened no accepted tag; only that one character is taken, and
        // reading goes on right behind it.
        parsed._characters.push_back(System::Text::DecodeNext(source, position));
        parsed._sourceIndices.push_back(sourceIndex++);
        parsed._styleIds.push_back(styleId);
        // Set only when a character carries the link, so a link around nothing does not count.
        if (parsed._styles[styleId].link) parsed._hasLinks = true;
    }
    parsed._sourceLength = sourceIndex;
    return parsed;
}

std::vector<StyledRun> RichText::Runs() const {
    std::vector<StyledRun> runs;
    for (std::size_t i = 0; i < _characters.size(); ++i) {
        const TextStyle& style = _styles[_styleIds[i]];
        // Styles are compared by value because equal styles can have different ids: a<b></b>c
        // gives a single run "ac".
        if (runs.empty() || !(runs.back().style == style)) {
            // A run keeps the source index of its first character: a<b>b</b> gives runs starting
            // at 0 and 4.
            runs.push_back(StyledRun{{}, style, _sourceIndices[i]});
        }
        System::Text::AppendCodePoint(runs.back().text, _characters[i]);
    }
    return runs;
}

}  // namespace Engine
