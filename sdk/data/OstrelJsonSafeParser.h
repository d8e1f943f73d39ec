// The lenient tokenizing parser behind OstrelJson::Deserialize: reads what it can, gives none for a
// malformed object or array, and fails only on text that ends inside a container or a broken \u escape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Tools {

class JsonArena;

class OstrelJson::SafeParser {
public:
    enum class Token : std::uint8_t {
        None = 0,
        CurlyOpen = 1,
        CurlyClose = 2,
        SquaredOpen = 3,
        SquaredClose = 4,
        Colon = 5,
        Comma = 6,
        String = 7,
        Number = 8,
        True = 9,
        False = 10,
        Null = 11,
    };

    // What ends a bare word besides white space.
    static constexpr std::string_view WORD_BREAK = "{}[],:\"";
    static constexpr int MaxDepth = 512;

    // One value from the start of the text; whatever follows it is ignored. Empty text gives none.
    static JsonObject Execute(std::string_view jsonString);

private:
    // Takes the calling thread's pending runs for the parse; the destructor gives them back.
    explicit SafeParser(std::string_view text) noexcept;
    ~SafeParser();
    SafeParser(const SafeParser&) = delete;
    SafeParser& operator=(const SafeParser&) = delete;

    // The document's arena, made with the first container.
    JsonArena& Arena();

    Token NextToken();
    JsonObject ParseByToken(Token token);
    // Appends ParseByToken(NextToken()) to _pendingItems, with the common value starts dispatched directly.
    void PushValue();
    JsonObject ParseObject();
    JsonObject ParseArray();
    // The text of the string at the cursor, in place when it has no escapes, else decoded into _scratch;
    // valid until the next string is read.
    std::string_view ReadText();
    // ReadText for a member key, which must stay valid until its object is built.
    std::string_view ReadKey();
    JsonObject ParseNumber();

    void SkipWhiteSpace() noexcept;
    std::string_view ReadWord() noexcept;
    // Whether a bare word ends at p: the end of the text, white space or a WORD_BREAK character.
    bool EndsWord(const char* p) const noexcept;
    // Consumes the bare word at the cursor when it is its first character followed by rest, and ends.
    bool MatchWord(std::string_view rest) noexcept;
    void AppendEscape(std::string& out);
    std::uint32_t ReadHexUnit();
    void EnterContainer();
    [[noreturn]] void ThrowEndOfText() const;

    const char* _begin;
    const char* _cursor;
    const char* _end;
    int _depth = 0;
    JsonArena* _arena = nullptr;
    // Array elements and member values of the containers being read, innermost last, and the member
    // keys beside them: a finished container takes its own run in one exact allocation instead of
    // growing step by step.
    std::vector<JsonObject> _pendingItems;
    // Keys in the text itself, or copied into the arena when decoded.
    std::vector<std::string_view> _pendingKeys;
    // Where a text with escapes is decoded before its one exact copy. These three are the thread's
    // workspace while the parse runs.
    std::string _scratch;
};

}  // namespace Zorv::Ostrel::Tools
