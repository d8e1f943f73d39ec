/*
 * Turns config text into an AdSdkConfig in two passes and stops at the first problem with an
 * exception. Parse checks the size, then lets nlohmann's SAX parser drive Builder, which grows a
 * tree of Value and refuses repeated members and deep nesting. Reader walks the finished tree and
 * fills the knobs, so a syntax error near the end is reported before a wrong type near the start.
 * Builder records its error and returns false, while Reader throws through Failure, which turns
 * byte offsets into line and column. Load puts the file reading in front of Parse.
 */
#include "app/AdSdkConfigReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/io/JsonTokens.h"
#include "runtime/Exception.h"

namespace App {

namespace {

using Json = nlohmann::json;

// A parsed JSON value with the offset of its first character, so every refusal can point at it.
struct Value {
    // nlohmann reports a non-negative whole number as Unsigned and a negative one as Integer: 7
    // arrives as Unsigned, -1 as Integer. A whole number beyond 64 bits arrives as Float.
    enum class Kind { Null, Boolean, Integer, Unsigned, Float, String, Object, Array };
    // Declared here and defined below because a Member holds a Value by value, which needs the
    // complete type first.
    struct Member;

    // Tells which of the payload fields below is filled; the others keep their defaults.
    Kind kind = Kind::Null;
    std::size_t offset = 0;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0.0;
    std::string text;
    std::vector<Member> members;
    std::vector<Value> items;

    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
    // Check IsNumber first: for a text, null or container this returns 0.0, which would pass for a
    // real zero.
    double AsDouble() const {
        if (kind == Kind::Integer) return static_cast<double>(integer);
        if (kind == Kind::Unsigned) return static_cast<double>(unsignedInteger);
        return number;
    }
};

// The offset here is that of the name, while value.offset is that of the value. In {"ads": {}} the
// name starts at offset 1 and the value at offset 8, so an unknown member is reported at column 2
// and a wrong type would be at column 9.
struct Value::Member {
    std::string name;
    std::size_t offset = 0;
    Value value;
};

// Keeps views of the text and the source name, so both must outlive it. Lines and columns are
// counted only when a refusal needs them; until then the other classes carry plain byte offsets.
class Failure {
public:
    Failure(std::string_view text, std::string_view sourceName) : _text(text), _sourceName(sourceName) {}

    // "SOURCE:LINE:COLUMN: " for a byte offset into the text; columns count code points.
    std::string Position(std::size_t offset) const {
        // An offset past the end points just behind the last character, so empty text is reported
        // at 1:1.
        offset = std::min(offset, _text.size());
        std::size_t line = 1;
        // A byte order mark takes no columns on the first line. The min keeps the line start from
        // passing an offset that lies inside the mark.
        std::size_t lineStart = _text.substr(0, 3) == "\xEF\xBB\xBF" ? std::min<std::size_t>(3, offset) : 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (_text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        std::size_t column = 1;
        for (std::size_t i = lineStart; i < offset; ++i) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the
            // two bytes C3 A9 advance the column by one.
            if ((static_cast<unsigned char>(_text[i]) & 0xC0) != 0x80) ++column;
        }
        return std::string(_sourceName) + ':' + std::to_string(line) + ':' + std::to_string(column) + ": ";
    }
    [[noreturn]] void At(std::size_t offset, const std::string& message) const {
        throw System::FormatException(Position(offset) + message);
    }

private:
    std::string_view _text;
    std::string_view _sourceName;
};

// Builds the value tree while the parser reads. Offsets come from a shadow cursor over the already
// validated text that follows the parser token by token.
class Builder {
public:
    // nlohmann's id for a number too large for a double.
    static constexpr int kNumberOverflow = 406;

    // The parser skips a byte order mark by itself, so the cursor has to start behind it as well
    // to stay on the same tokens.
    explicit Builder(std::string_view text) : _text(text) {
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _cursor = 3;
    }

    // Leaves the builder without its tree, so call it once, after the parse has succeeded.
    Value TakeRoot() { return std::move(_root); }
    std::size_t TokenStart() const { return _tokenStart; }
    const std::optional<std::pair<std::size_t, std::string>>& Error() const { return _error; }

    // From here to parse_error the names and signatures are those of nlohmann's SAX interface, so
    // they cannot be renamed. Returning false from one of them stops the parser.
    bool null() { return Scalar(Value{}); }
    bool boolean(bool value) {
        Value scalar;
        scalar.kind = Value::Kind::Boolean;
        scalar.boolean = value;
        return Scalar(std::move(scalar));
    }
    bool number_integer(Json::number_integer_t value) {
        Value scalar;
        scalar.kind = Value::Kind::Integer;
        scalar.integer = value;
        return Scalar(std::move(scalar));
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        Value scalar;
        scalar.kind = Value::Kind::Unsigned;
        scalar.unsignedInteger = value;
        return Scalar(std::move(scalar));
    }
    // Anything written with a fraction or an exponent lands here, even 7.0, and so is refused
    // where a whole number is required.
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        Value scalar;
        scalar.kind = Value::Kind::Float;
        scalar.number = value;
        return Scalar(std::move(scalar));
    }
    bool string(Json::string_t& value) {
        Value scalar;
        scalar.kind = Value::Kind::String;
        scalar.text = std::move(value);
        return Scalar(std::move(scalar));
    }
    // The interface demands this callback, but only nlohmann's binary formats call it, not JSON
    // text.
    bool binary(Json::binary_t&) { return Fail(_tokenStart, "binary values are not JSON text"); }
    bool start_object(std::size_t) { return Start(Value::Kind::Object); }
    bool start_array(std::size_t) { return Start(Value::Kind::Array); }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool key(Json::string_t& name) {
        NoteToken();
        Value& object = *_stack.back();
        for (const Value::Member& member : object.members) {
            if (member.name == name)
                return Fail(_tokenStart, "member '" + Printable(name) + "' appears twice");
        }
        object.members.push_back({std::move(name), _tokenStart, Value{}});
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
        // A literal such as 1e999 comes here as an error and not through number_float, so no
        // infinity enters the tree.
        if (error.id == kNumberOverflow) {
            // Reported instead of the number itself, so the shadow cursor has not passed it yet.
            NoteToken();
            return Fail(_tokenStart, "a number is out of range");
        }
        // `position` counts the characters read, the offending one included.
        return Fail(position > 0 ? position - 1 : 0, "malformed JSON: " + ParserDetail(error.what()));
    }

    // Member names quoted in messages: control characters and overly long names would garble the line.
    static std::string Printable(std::string_view name, std::size_t maxBytes = 60) {
        std::string out;
        // The cast matters where char is signed: without it the bytes of é would be negative,
        // compare below 0x20 and turn into question marks.
        for (char c : name.substr(0, maxBytes)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        if (name.size() > maxBytes) out += "...";
        return out;
    }

private:
    static std::string ParserDetail(std::string_view what) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the reason.
        if (!what.empty() && what.front() == '[') {
            // Each prefix is cut only if its marker is found, so other wording from the library
            // gives a longer message and not an empty one.
            const std::size_t close = what.find("] ");
            if (close != std::string_view::npos) what.remove_prefix(close + 2);
        }
        const std::size_t at = what.find("parse error");
        if (at != std::string_view::npos) {
            // The search starts at "parse error" so that an earlier colon cannot end the prefix
            // too soon.
            const std::size_t colon = what.find(": ", at);
            if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        }
        return Printable(what, 200);
    }

    // Keeps the first error and ignores later ones. The constant false lets a callback return the
    // result directly and stop the parser.
    bool Fail(std::size_t offset, std::string message) {
        if (!_error) _error.emplace(offset, std::move(message));
        return false;
    }

    // Where a new value goes: the root, the last member of the open object, or the open array.
    Value* Place(Value value) {
        // Returns the address of the stored value, not of the argument, because Start keeps it as
        // the open container that later values are added to.
        if (_stack.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Value& container = *_stack.back();
        if (container.kind == Value::Kind::Object) {
            // key() has already appended the member this value belongs to, so back() is the right
            // one.
            container.members.back().value = std::move(value);
            return &container.members.back().value;
        }
        container.items.push_back(std::move(value));
        return &container.items.back();
    }

    bool Scalar(Value value) {
        // Has to come before the offset is taken, since it is what sets _tokenStart to this
        // value's first character.
        NoteToken();
        value.offset = _tokenStart;
        Place(std::move(value));
        return true;
    }

    bool Start(Value::Kind kind) {
        NoteToken();
        // The stack holds the containers already open, so the 64th is accepted and the 65th
        // refused. Destroying a Value recurses once per level, so the limit bounds that recursion
        // too.
        if (_stack.size() >= static_cast<std::size_t>(AdSdkConfigReader::kMaxDepth)) {
            return Fail(_tokenStart, "nesting deeper than " + std::to_string(AdSdkConfigReader::kMaxDepth));
        }
        Value value;
        value.kind = kind;
        value.offset = _tokenStart;
        _stack.push_back(Place(std::move(value)));
        return true;
    }

    bool End() {
        // The closing bracket is a token of its own; without this step the offsets of later tokens
        // would lag behind.
        NoteToken();
        _stack.pop_back();
        return true;
    }

    // Moves the shadow cursor over the next token; its start is where errors point.
    void NoteToken() {
        // Keys, scalars and both kinds of bracket each call this once, which keeps the cursor
        // level with the parser. A skipped or doubled call would shift the later offsets. Commas
        // and colons have no callback, so the scheme relies on NextJsonToken passing over them.
        const Engine::JsonTokenSpan token = Engine::NextJsonToken(_text, _cursor);
        _tokenStart = token.start;
        _cursor = token.end;
    }

    std::string_view _text;
    Value _root;
    // Pointers into the tree: a container's children only grow after its own pointer was taken, and only
    // the innermost open container grows, so the pointers of the open ones stay valid.
    std::vector<Value*> _stack;
    std::size_t _cursor = 0;
    std::size_t _tokenStart = 0;
    // Offset and message of the first refusal. Parse throws it once the parser has returned.
    std::optional<std::pair<std::size_t, std::string>> _error;
};

// Checks the tree against what the stand-ins take, naming each value by its path ("mediation.banner").
class Reader {
public:
    explicit Reader(const Failure& failure) : _failure(failure) {}

    // Fills a config whose knobs all start unset, so an empty object yields the defaults. Members
    // are visited in file order and a refusal throws, so the caller gets either a complete config
    // or none.
    AdSdkConfig Read(const Value& root) {
        if (root.kind != Value::Kind::Object) _failure.At(root.offset, "the config must be a JSON object");
        AdSdkConfig config;
        ForEachMember(root, "", [&](const Value::Member& member, const std::string& path) {
            if (member.name == "mediation") {
                ReadMediation(member.value, path, config.mediation);
            } else if (member.name == "bidding") {
                ReadBidding(member.value, path, config.bidding);
            } else {
                Unknown(member, path);
            }
        });
        return config;
    }

private:
    template <class Visit>
    void ForEachMember(const Value& object, const std::string& prefix, Visit visit) {
        // The empty prefix of the root gives "mediation" and not ".mediation". Only the path goes
        // through Printable; the visitor compares the unaltered member.name.
        for (const Value::Member& member : object.members) {
            visit(member, prefix.empty() ? Builder::Printable(member.name)
                                         : prefix + "." + Builder::Printable(member.name));
        }
    }

    [[noreturn]] void Unknown(const Value::Member& member, const std::string& path) {
        _failure.At(member.offset, "unknown member '" + path + "'");
    }

    // Must run before ForEachMember: an array or a number has no members, so it would otherwise be
    // accepted as an empty object.
    void RequireObject(const Value& value, const std::string& path) {
        if (value.kind != Value::Kind::Object) _failure.At(value.offset, "'" + path + "' must be an object");
    }

    // Sets no upper limit, which is how ecpm and price use it; Delay adds one for times.
    double Number(const Value& value, const std::string& path) {
        if (!value.IsNumber()) _failure.At(value.offset, "'" + path + "' must be a number");
        const double number = value.AsDouble();
        if (!std::isfinite(number)) _failure.At(value.offset, "'" + path + "' must be finite");
        if (number < 0.0) _failure.At(value.offset, "'" + path + "' must not be negative");
        return number;
    }

    double Delay(const Value& value, const std::string& path) {
        const double seconds = Number(value, path);
        // The limit itself is allowed: 600 passes and 600.5 does not. The message spells out the
        // 600, so it has to change together with kMaxDelaySeconds.
        if (seconds > AdSdkConfigReader::kMaxDelaySeconds) {
            _failure.At(value.offset, "'" + path + "' must be at most 600 seconds");
        }
        return seconds;
    }

    AdDelay DelayOrNever(const Value& value, const std::string& path) {
        // Null is a choice of its own, "never", and differs from leaving the member out, which
        // keeps the optional unset.
        if (value.kind == Value::Kind::Null) return AdDelay{true, 0.0};
        // Number would refuse these kinds too, but its message would not mention that null is
        // allowed.
        if (!value.IsNumber())
            _failure.At(value.offset, "'" + path + "' must be a number of seconds or null");
        return AdDelay{false, Delay(value, path)};
    }

    std::string Text(const Value& value, const std::string& path) {
        if (value.kind != Value::Kind::String) _failure.At(value.offset, "'" + path + "' must be a text");
        return value.text;
    }

    std::uint32_t Seed(const Value& value, const std::string& path) {
        // Each kind is tested on the field it fills. 4294967295 arrives as Unsigned and passes,
        // 4294967296 exceeds the range, -1 arrives as Integer and fails the lower bound, and 1.5
        // is a Float and so not whole.
        const bool whole = value.kind == Value::Kind::Integer || value.kind == Value::Kind::Unsigned;
        const bool inRange = (value.kind == Value::Kind::Integer && value.integer >= 0 &&
                              value.integer <= static_cast<std::int64_t>(UINT32_MAX)) ||
                             (value.kind == Value::Kind::Unsigned && value.unsignedInteger <= UINT32_MAX);
        if (!whole || !inRange) {
            _failure.At(value.offset, "'" + path + "' must be a whole number from 0 to 4294967295");
        }
        return static_cast<std::uint32_t>(value.kind == Value::Kind::Integer ? value.integer
                                                                             : value.unsignedInteger);
    }

    void ReadMediation(const Value& object, const std::string& path, MediationKnobs& knobs) {
        RequireObject(object, path);
        ForEachMember(object, path, [&](const Value::Member& member, const std::string& at) {
            if (member.name == "init_latency_s") {
                knobs.initLatency = DelayOrNever(member.value, at);
            } else if (member.name == "seed") {
                // Kept beside the formats and not copied into them, so a format's own seed stays
                // distinguishable from the shared one.
                knobs.seed = Seed(member.value, at);
            } else if (member.name == "banner") {
                ReadFormat(member.value, at, Format::Banner, knobs.banner);
            } else if (member.name == "interstitial") {
                ReadFormat(member.value, at, Format::Interstitial, knobs.interstitial);
            } else if (member.name == "rewarded") {
                ReadFormat(member.value, at, Format::Rewarded, knobs.rewarded);
            } else {
                Unknown(member, at);
            }
        });
    }

    // Decides which extra members ReadFormat accepts: auto_close_s for interstitial and rewarded,
    // reward_s for rewarded alone. Elsewhere they fall through to Unknown like a misspelt name.
    enum class Format { Banner, Interstitial, Rewarded };

    void ReadFormat(const Value& object, const std::string& path, Format format, AdFormatKnobs& knobs) {
        RequireObject(object, path);
        ForEachMember(object, path, [&](const Value::Member& member, const std::string& at) {
            const Value& value = member.value;
            if (member.name == "fill_rate") {
                // The type is checked before AsDouble, which would turn the text "1" into 0.0, a
                // valid rate.
                if (!value.IsNumber()) _failure.At(value.offset, "'" + at + "' must be a number");
                const double rate = value.AsDouble();
                // Written as a negated range so that a NaN would be refused as well. Number is not
                // used here, so -0.1 gets the message about 0 to 1.
                if (!(rate >= 0.0 && rate <= 1.0)) {
                    _failure.At(value.offset, "'" + at + "' must be a number from 0 to 1");
                }
                knobs.fillRate = rate;
            } else if (member.name == "latency_s") {
                knobs.latencySeconds = Delay(value, at);
            } else if (member.name == "ecpm") {
                knobs.ecpm.clear();
                if (value.kind == Value::Kind::Array) {
                    // An empty vector already means the default, so an empty list in the file
                    // could not be told apart from an absent knob.
                    if (value.items.empty()) _failure.At(value.offset, "'" + at + "' must not be empty");
                    for (std::size_t i = 0; i < value.items.size(); ++i) {
                        // The index goes into the path, so [1, -2] is refused as "ecpm[1]".
                        knobs.ecpm.push_back(Number(value.items[i], at + "[" + std::to_string(i) + "]"));
                    }
                } else {
                    // A single value becomes a sequence of one, so readers of the knob handle one
                    // form.
                    knobs.ecpm.push_back(Number(value, at));
                }
            } else if (member.name == "network") {
                knobs.network = Text(value, at);
            } else if (member.name == "creative") {
                knobs.creative = Text(value, at);
            } else if (member.name == "waterfall") {
                knobs.waterfall = Text(value, at);
            } else if (member.name == "test") {
                knobs.test = Text(value, at);
            } else if (member.name == "seed") {
                knobs.seed = Seed(value, at);
            } else if (member.name == "auto_close_s" && format != Format::Banner) {
                knobs.autoCloseSeconds = Delay(value, at);
            } else if (member.name == "reward_s" && format == Format::Rewarded) {
                knobs.reward = DelayOrNever(value, at);
            } else {
                Unknown(member, at);
            }
        });
    }

    void ReadBidding(const Value& object, const std::string& path, BiddingKnobs& knobs) {
        RequireObject(object, path);
        ForEachMember(object, path, [&](const Value::Member& member, const std::string& at) {
            const Value& value = member.value;
            if (member.name == "init_latency_s") {
                knobs.initLatency = DelayOrNever(value, at);
            } else if (member.name == "latency_s") {
                knobs.latencySeconds = Delay(value, at);
            } else if (member.name == "price") {
                knobs.price = Number(value, at);
            } else if (member.name == "fail_next") {
                // The same two-kind check as in Seed, with kMaxFailNext as the upper bound. That
                // bound also makes the later cast to int lossless.
                const bool whole = value.kind == Value::Kind::Integer || value.kind == Value::Kind::Unsigned;
                const bool inRange =
                    (value.kind == Value::Kind::Integer && value.integer >= 0 &&
                     value.integer <= AdSdkConfigReader::kMaxFailNext) ||
                    (value.kind == Value::Kind::Unsigned &&
                     value.unsignedInteger <= static_cast<std::uint64_t>(AdSdkConfigReader::kMaxFailNext));
                if (!whole || !inRange) {
                    _failure.At(value.offset, "'" + at + "' must be a whole number from 0 to " +
                                                  std::to_string(AdSdkConfigReader::kMaxFailNext));
                }
                knobs.failNext = static_cast<int>(value.kind == Value::Kind::Integer ? value.integer
                                                                                     : value.unsignedInteger);
            } else {
                Unknown(member, at);
            }
        });
    }

    const Failure& _failure;
};

}  // namespace

AdSdkConfig AdSdkConfigReader::Parse(std::string_view text, std::string_view sourceName) {
    const Failure failure(text, sourceName);
    // Comes before the parser so that oversized text costs no parsing. The reported position is
    // that of the first byte beyond the limit.
    if (text.size() > kMaxBytes) failure.At(kMaxBytes, "the config is larger than 1 MiB");
    Builder builder(text);
    bool parsed = false;
    try {
        // The true makes text after the root value an error, and the false refuses comments in the
        // JSON.
        parsed = Json::sax_parse(text.data(), text.data() + text.size(), &builder, Json::input_format_t::json,
                                 true, false);
    } catch (const std::exception&) {
        // The builder fails through its return values; anything else stops at the last token read.
        if (!builder.Error()) failure.At(builder.TokenStart(), "cannot be read");
    }
    // Checked before the plain result because a recorded error also makes sax_parse return false,
    // and it carries the exact offset and reason.
    if (builder.Error()) failure.At(builder.Error()->first, builder.Error()->second);
    if (!parsed) failure.At(builder.TokenStart(), "cannot be read");
    return Reader(failure).Read(builder.TakeRoot());
}

// Tells two failures apart: a file that cannot be read gives IOException, while one that was read
// but is refused gives Parse's FormatException.
AdSdkConfig AdSdkConfigReader::Load(const std::filesystem::path& path) {
    std::error_code error;
    std::ifstream file;
    // Some platforms let a directory be opened as a stream, so it is ruled out first and then
    // fails the is_open check. The error_code overload keeps a failed lookup from throwing its own
    // exception type. Binary mode keeps the bytes, and so the offsets, as they are in the file.
    if (!std::filesystem::is_directory(path, error)) file.open(path, std::ios::binary);
    if (!file.is_open()) throw System::IOException(path.string() + ": the file cannot be read");
    // One byte past the limit is enough to refuse it: a huge file is never read whole.
    std::string contents;
    contents.resize(kMaxBytes + 1);
    file.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case here;
    // only bad() means a real read error.
    if (file.bad()) throw System::IOException(path.string() + ": the file cannot be read");
    // Cuts the buffer to what was read. A file over the limit still leaves kMaxBytes + 1 bytes,
    // which Parse refuses by size.
    contents.resize(static_cast<std::size_t>(file.gcount()));
    return Parse(contents, path.string());
}

}  // namespace App
