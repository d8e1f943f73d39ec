/*
 * Turns the text of an input script into a list of timed actions, or refuses it with the file name
 * and line of the first mistake. Load reads the file and hands it to Parse, which runs a Parser
 * over it line by line: check the characters, split into tokens, read time, verb and arguments,
 * then check the action against the pointer and key state the earlier lines left. The helpers
 * report a mistake by throwing a LineError, which knows no position; Parser::Run catches it and
 * adds one. Times never go backwards from line to line, so the actions come out in order of time.
 * Nothing is played here, and a script with a mistake yields no actions at all.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/input/SdlKeyName.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"

namespace Engine {
namespace {

struct Token {
    std::string text;
    // Written in double quotes (text "...", @"path with spaces").
    bool quoted = false;
};

// One row ties a verb's spelling to its value. ParseVerb searches the table by name and VerbText
// by value, so a new verb needs a row here as well as its cases in ParseArguments and CheckState.
struct VerbName {
    std::string_view name;
    ScriptVerb verb;
};

constexpr VerbName kVerbs[] = {
    {"down", ScriptVerb::Down},
    {"move", ScriptVerb::Move},
    {"up", ScriptVerb::Up},
    {"tap", ScriptVerb::Tap},
    {"drag", ScriptVerb::Drag},
    {"key", ScriptVerb::Key},
    {"keydown", ScriptVerb::KeyDown},
    {"keyup", ScriptVerb::KeyUp},
    {"text", ScriptVerb::Text},
    {"wheel", ScriptVerb::Wheel},
    {"background", ScriptVerb::Background},
    {"foreground", ScriptVerb::Foreground},
    {"shot", ScriptVerb::Shot},
    {"quit", ScriptVerb::Quit},
};

// Coordinates and wheel steps far beyond any screen are typing mistakes, not gestures.
constexpr double kMaxCoordinate = 1.0e6;

// Gives the shortest text that reads back as the same double, so 2.5 prints as 2.5 and not
// 2.500000. That form needs at most 24 characters, so the buffer cannot run out; to_chars writes
// no terminating zero, hence the end pointer.
std::string FormatSeconds(double seconds) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

// Carries a message up to Parser::Run and must not leave it: it does not derive from
// std::exception, so callers would miss it.
class LineError {
public:
    explicit LineError(std::string message) : message(std::move(message)) {}
    std::string message;
};

// Being noreturn, it can end a function that returns a value, as in ParseVerb and ParsePoint, and
// code after a failed check can rely on the check.
[[noreturn]] void Fail(std::string message) { throw LineError(std::move(message)); }

std::string Quote(std::string_view text) {
    // Messages go to a terminal: show at most a short, printable excerpt of what was written.
    constexpr std::size_t kShown = 40;
    // The cut counts bytes, so it may fall inside a multi-byte character; the repair afterwards
    // keeps the message valid UTF-8.
    std::string shown = System::Text::ToValidUtf8(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    return "'" + shown + "'";
}

// [digits][.digits] with at least one digit, optionally signed; no exponents, no inf or nan.
std::optional<double> ParseDecimal(std::string_view text, bool allowSign) {
    std::size_t start = 0;
    // Only a minus counts as a sign; a leading plus fails in the loop below. The sign is skipped
    // here and put back at the end, so "-3.5" is scanned and converted as 3.5.
    if (allowSign && !text.empty() && text[0] == '-') start = 1;
    bool digit = false;
    bool point = false;
    // The scan comes before from_chars because that function would also take "inf", "nan" and a
    // second minus. After it, only digits and at most one point are left, so "5." and ".5" pass
    // and "." does not.
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    // A run of digits too long for a double passes the scan but comes back here as out of range.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return std::nullopt;
    return start == 1 ? -value : value;
}

// Splits a line at spaces and tabs. For example, 1 tap @"Main Menu/Play" # go gives three tokens,
// "1", "tap" and "@Main Menu/Play", the last marked quoted. An empty pair of quotes still gives a
// token, with empty text.
std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // A # starts a comment only where a token would start; inside a word or in quotes it is an
        // ordinary character.
        if (c == '#') break;
        Token token;
        // A bare prefix (such as @) may run straight into a quoted part.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"')
            token.text += line[i++];
        if (i < line.size() && line[i] == '"') {
            // Marks the whole token, even when only its tail was in quotes, so a word with a
            // quoted part is refused wherever a bare word is required.
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q != '\\') {
                    token.text += q;
                    continue;
                }
                // A backslash as the last character leaves the string open and is reported below
                // as unterminated.
                if (i >= line.size()) break;
                const char escaped = line[i++];
                switch (escaped) {
                    case '"':
                    case '\\':
                        token.text += escaped;
                        break;
                    case 'n':
                        token.text += '\n';
                        break;
                    case 't':
                        token.text += '\t';
                        break;
                    default:
                        Fail("unknown escape '\\" + std::string(1, escaped) + "' in a quoted string");
                }
            }
            if (!closed) Fail("unterminated quoted string");
            // Without this, "a"b would silently split into two tokens.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') Fail("no space after a quoted string");
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Holds what one line needs to know of those before it: the last time, the pointer, the keys and
// the running drag. It serves one script only, since that state is never reset and Run moves the
// actions out.
class Parser {
public:
    explicit Parser(std::string fileName) : _fileName(std::move(fileName)) {}

    std::vector<ScriptAction> Run(std::string_view text) {
        // Checked before any line is read, and therefore reported without a line number.
        if (text.size() > InputScript::kMaxBytes) {
            throw System::FormatException(_fileName + ": script is larger than 1 MiB");
        }
        // Editors on some systems start UTF-8 files with a byte-order mark.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        std::size_t start = text.substr(0, 3) == kByteOrderMark ? kByteOrderMark.size() : 0;
        int lineNumber = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // Steps over the newline. On a last line without one this passes the end of the text
            // and stops the loop; a newline at the very end adds no empty line.
            start = end + 1;
            ++lineNumber;
            // Accepts CRLF line ends. Only one carriage return is removed; another one would fail
            // as a control character.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // The only place where a line's mistake gains its position, in the form file:line:
            // message. The first one ends the parse.
            try {
                ParseLine(line, lineNumber);
            } catch (const LineError& error) {
                throw System::FormatException(_fileName + ":" + std::to_string(lineNumber) + ": " +
                                              error.message);
            }
        }
        return std::move(_actions);
    }

private:
    static void CheckCharacters(std::string_view line) {
        if (!System::Text::IsValidUtf8(line)) Fail("line is not valid UTF-8");
        std::size_t characters = 0;
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and
            // are skipped, so the two bytes C3 A9 count as one. The validity check must come first
            // for this count to mean anything.
            if ((byte & 0xC0) != 0x80) ++characters;
            if ((byte < 0x20 && c != '\t') || byte == 0x7F) Fail("control character in the line");
        }
        if (characters > InputScript::kMaxLineCharacters) Fail("line is longer than 4096 characters");
    }

    void ParseLine(std::string_view line, int lineNumber) {
        // Runs before comments are dropped, so a comment too must be valid UTF-8, free of control
        // characters and within the length limit.
        CheckCharacters(line);
        const std::vector<Token> tokens = Tokenize(line);
        if (tokens.empty()) return;
        if (tokens.size() < 2) Fail("expected TIME VERB ARGS");

        ScriptAction action;
        action.line = lineNumber;
        action.time = ParseTime(tokens[0]);
        action.verb = ParseVerb(tokens[1]);
        const std::vector<Token> args(tokens.begin() + 2, tokens.end());
        ParseArguments(action, args);
        // The state is checked last because it needs the finished action, with its key and drag
        // duration. The action's time becomes the base for the next line only after that, and
        // blank or comment lines do not move it.
        CheckState(action);
        _previousTime = action.time;
        _actions.push_back(std::move(action));
    }

    double ParseTime(const Token& token) const {
        if (token.quoted) Fail("bad time " + Quote(token.text));
        // A leading plus counts from the previous action: "+0.5" after a line at 2 gives 2.5, and
        // on the first line it counts from 0. The rest is read without a sign, so "-1" and "+-1"
        // both fail.
        const bool relative = !token.text.empty() && token.text[0] == '+';
        const std::optional<double> seconds =
            ParseDecimal(std::string_view(token.text).substr(relative ? 1 : 0), false);
        if (!seconds)
            Fail("bad time " + Quote(token.text) + " (seconds, or +seconds after the previous line)");
        const double time = relative ? _previousTime + *seconds : *seconds;
        // The limit applies to the sum, so many small relative steps cannot creep past it.
        if (time > InputScript::kMaxSeconds) Fail("time " + FormatSeconds(time) + " is beyond 86400 s");
        // Equal times are allowed, and such actions keep the order of their lines.
        if (time < _previousTime) {
            Fail("time " + FormatSeconds(time) + " is before the previous line's " +
                 FormatSeconds(_previousTime));
        }
        return time;
    }

    // The match is exact, so verbs are lower case, and a quoted word is never a verb.
    static ScriptVerb ParseVerb(const Token& token) {
        if (!token.quoted) {
            for (const VerbName& verb : kVerbs) {
                if (verb.name == token.text) return verb.verb;
            }
        }
        Fail("unknown verb " + Quote(token.text));
    }

    static std::string_view VerbText(ScriptVerb verb) {
        for (const VerbName& name : kVerbs) {
            if (name.verb == verb) return name.name;
        }
        return "?";
    }

    // `least` and `most` are both inclusive. `form` completes the sentence after the verb, as in
    // "tap takes one point P".
    static void ExpectCount(ScriptVerb verb, const std::vector<Token>& args, std::size_t least,
                            std::size_t most, std::string_view form) {
        if (args.size() < least || args.size() > most) {
            Fail(std::string(VerbText(verb)) + " takes " + std::string(form));
        }
    }

    static ScriptPoint ParsePoint(const Token& token) {
        ScriptPoint point;
        // Comes before the test for quotes, so a path may be written @Play, @"Main Menu/Play" or
        // "@Main Menu/Play". Quoted coordinates are refused further down.
        if (!token.text.empty() && token.text[0] == '@') {
            point.path = token.text.substr(1);
            if (point.path.empty()) Fail("empty @PATH");
            return point;
        }
        if (!token.quoted) {
            // Splits at the first comma only: in "10,20,30" the second part is "20,30", which is
            // no number, so the point is refused. "10, 20" fails as well, because the space has
            // already made it two tokens.
            const std::size_t comma = token.text.find(',');
            if (comma != std::string::npos) {
                const std::string_view text(token.text);
                const auto x = ParseDecimal(text.substr(0, comma), true);
                const auto y = ParseDecimal(text.substr(comma + 1), true);
                if (x && y && std::abs(*x) <= kMaxCoordinate && std::abs(*y) <= kMaxCoordinate) {
                    point.image = {static_cast<float>(*x), static_cast<float>(*y)};
                    return point;
                }
            }
        }
        Fail("bad point " + Quote(token.text) + " (X,Y in image pixels or @PATH)");
    }

    static KeyCode ParseKey(const Token& token) {
        const std::optional<KeyCode> key = SdlKeyName::Find(token.text);
        if (!key) Fail("unknown key name " + Quote(token.text));
        return *key;
    }

    static void ParseArguments(ScriptAction& action, const std::vector<Token>& args) {
        switch (action.verb) {
            case ScriptVerb::Down:
                ExpectCount(action.verb, args, 1, 2, "P [left|right|middle]");
                action.points.push_back(ParsePoint(args[0]));
                // Without a second argument the action keeps the button it was created with.
                if (args.size() == 2) action.button = ParseButton(args[1]);
                break;
            case ScriptVerb::Move:
            case ScriptVerb::Tap:
                ExpectCount(action.verb, args, 1, 1, "one point P");
                action.points.push_back(ParsePoint(args[0]));
                break;
            case ScriptVerb::Drag: {
                // A drag needs its duration and at least two points, a start and an end; more
                // points may follow.
                if (args.size() < 3) Fail("drag takes DUR P P [P...]");
                const auto duration = args[0].quoted ? std::nullopt : ParseDecimal(args[0].text, false);
                if (!duration || *duration <= 0.0 || *duration > InputScript::kMaxSeconds) {
                    Fail("bad drag duration " + Quote(args[0].text) + " (seconds, more than 0)");
                }
                action.duration = *duration;
                for (std::size_t i = 1; i < args.size(); ++i) action.points.push_back(ParsePoint(args[i]));
                break;
            }
            case ScriptVerb::Key:
            case ScriptVerb::KeyDown:
            case ScriptVerb::KeyUp: {
                // Names such as "Keypad Enter" hold a space: the rest of the line is the name.
                if (args.empty()) Fail(std::string(VerbText(action.verb)) + " takes a key NAME");
                Token name = args[0];
                // The words are joined by one space, however many separated them in the script. A
                // name that starts with # has to be quoted, or Tokenize drops it as a comment.
                for (std::size_t i = 1; i < args.size(); ++i) name.text += " " + args[i].text;
                action.key = ParseKey(name);
                break;
            }
            case ScriptVerb::Text:
                // The quotes are required even for one word; an empty quoted string is accepted.
                if (args.size() != 1 || !args[0].quoted) Fail("text takes one \"quoted\" string");
                action.text = args[0].text;
                break;
            case ScriptVerb::Wheel: {
                ExpectCount(action.verb, args, 1, 1, "a number N");
                const auto notches = args[0].quoted ? std::nullopt : ParseDecimal(args[0].text, true);
                if (!notches || std::abs(*notches) > kMaxCoordinate)
                    Fail("bad wheel step " + Quote(args[0].text));
                action.wheel = static_cast<float>(*notches);
                break;
            }
            case ScriptVerb::Shot:
                ExpectCount(action.verb, args, 1, 1, "a NAME");
                if (args[0].quoted || !InputScript::IsValidShotName(args[0].text)) {
                    Fail("bad shot name " + Quote(args[0].text) + " (1 to 64 of A-Z a-z 0-9 _ -)");
                }
                action.text = args[0].text;
                break;
            case ScriptVerb::Up:
            case ScriptVerb::Background:
            case ScriptVerb::Foreground:
            case ScriptVerb::Quit:
                ExpectCount(action.verb, args, 0, 0, "no arguments");
                break;
        }
    }

    static PointerButton ParseButton(const Token& token) {
        if (!token.quoted) {
            if (token.text == "left") return PointerButton::Left;
            if (token.text == "right") return PointerButton::Right;
            if (token.text == "middle") return PointerButton::Middle;
        }
        Fail("bad button " + Quote(token.text) + " (left, right or middle)");
    }

    // The pointer and the keys as the lines so far leave them, so that a press that can never be seen
    // is caught before the run instead of being dropped by the frame's input.
    void CheckState(const ScriptAction& action) {
        const bool pointerVerb = action.verb == ScriptVerb::Down || action.verb == ScriptVerb::Move ||
                                 action.verb == ScriptVerb::Up || action.verb == ScriptVerb::Tap ||
                                 action.verb == ScriptVerb::Drag;
        // The end is exclusive: after a drag at 1 lasting 0.5, a tap at 1.4 is refused and one at
        // 1.5 is accepted. Keys, text and shots may fall within the drag.
        if (pointerVerb && action.time < _dragEnd) {
            Fail("the pointer is busy with the drag of line " + std::to_string(_dragLine) + " until " +
                 FormatSeconds(_dragEnd) + " s");
        }
        // Used only in the key cases below. The index is not range-checked, so each key that
        // SdlKeyName::Find returns has to lie below KeyCode::Count.
        const auto keyIndex = static_cast<std::size_t>(action.key);
        switch (action.verb) {
            case ScriptVerb::Down:
                if (_pointerDown) Fail("down while the pointer is down");
                _pointerDown = true;
                break;
            case ScriptVerb::Up:
                if (!_pointerDown) Fail("up while the pointer is up");
                _pointerDown = false;
                break;
            case ScriptVerb::Move:
                if (!_pointerDown) Fail("move while the pointer is up");
                break;
            case ScriptVerb::Tap:
            case ScriptVerb::Drag:
                // A tap or a drag presses and releases by itself, so it needs the pointer up and
                // leaves _pointerDown false.
                if (_pointerDown) Fail(std::string(VerbText(action.verb)) + " while the pointer is down");
                if (action.verb == ScriptVerb::Drag) {
                    _dragEnd = action.time + action.duration;
                    _dragLine = action.line;
                }
                break;
            case ScriptVerb::Key:
            case ScriptVerb::KeyDown:
                if (_keysDown[keyIndex]) {
                    Fail(std::string(VerbText(action.verb)) + " " +
                         std::string(SdlKeyName::Name(action.key)) + " while the key is down");
                }
                // A key verb stores false, since it leaves the key up again; keydown stores true,
                // which refuses a further key or keydown of that key until its keyup.
                _keysDown[keyIndex] = action.verb == ScriptVerb::KeyDown;
                break;
            case ScriptVerb::KeyUp:
                if (!_keysDown[keyIndex]) {
                    Fail("keyup " + std::string(SdlKeyName::Name(action.key)) + " while the key is up");
                }
                _keysDown[keyIndex] = false;
                break;
            default:
                break;
        }
    }

    std::string _fileName;
    std::vector<ScriptAction> _actions;
    double _previousTime = 0.0;
    bool _pointerDown = false;
    // Zero means no drag so far; no time is below 0, so the busy check cannot trigger then.
    double _dragEnd = 0.0;
    int _dragLine = 0;
    std::vector<bool> _keysDown = std::vector<bool>(static_cast<std::size_t>(KeyCode::Count), false);
};

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string fileName) {
    InputScript script;
    // The parser gets a copy of the name for its messages, and only afterwards is the name moved
    // into the script. If Run throws, no script is returned.
    script._actions = Parser(fileName).Run(text);
    script._fileName = std::move(fileName);
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
    // Binary mode leaves line ends as they are in the file; Run deals with the carriage returns
    // itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw System::IOException("cannot read the script " + path.string());
    // One byte past the bound is enough to know the file is too large without reading all of it.
    std::string text(kMaxBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the end and fail flags set, which is the
    // normal case. Only the bad flag means a real read error, and gcount tells how much arrived.
    if (file.bad()) throw System::IOException("cannot read the script " + path.string());
    text.resize(static_cast<std::size_t>(file.gcount()));
    return Parse(text, path.string());
}

bool InputScript::IsValidShotName(std::string_view name) {
    if (name.empty() || name.size() > kMaxShotName) return false;
    for (const char c : name) {
        // Plain ASCII ranges, so the answer does not depend on the locale. No dot, slash or space
        // passes, so a name can hold neither a path nor an extension.
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace Engine
