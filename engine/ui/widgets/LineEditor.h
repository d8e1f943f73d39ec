// The editing behind a single-line input field: the text as code points, a caret, and the filter that
// every typed or pasted character passes (content type and character limit). No engine state; the
// field feeds it the frame's keys and text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// IntegerNumber: digits and one leading minus. DecimalNumber: also one point ('.', whatever the
// machine's locale). Standard: anything but control characters.
enum class ContentType { Standard, IntegerNumber, DecimalNumber };

class LineEditor {
public:
    ContentType GetContentType() const { return _contentType; }
    // Refilters the text; true when that changed it.
    bool SetContentType(ContentType type);
    // Code points; 0 means no limit (a negative limit is taken as 0).
    int CharacterLimit() const { return _characterLimit; }
    // Cuts the text to the new limit; true when that changed it.
    bool SetCharacterLimit(int limit);

    const std::string& Text() const { return _text; }
    std::size_t Length() const { return _letters.size(); }
    // The filtered text replaces the old one; the caret goes to its end. True when the text changed.
    // Invalid UTF-8 becomes U+FFFD.
    bool SetText(std::string_view text);

    // In code points, 0 to Length().
    std::size_t Caret() const { return _caret; }
    void SetCaret(std::size_t caret);

    // Inserts what the filter lets through at the caret and moves the caret past it. True when the
    // text changed.
    bool Insert(std::string_view typed);
    bool Backspace();
    bool Delete();
    void MoveLeft();
    void MoveRight();
    void MoveHome() { _caret = 0; }
    void MoveEnd() { _caret = _letters.size(); }

    // Whether `letter` may go in at `position` of `current` under `type` (the limit aside).
    static bool Accepts(ContentType type, std::u32string_view current, std::size_t position, char32_t letter);

    // What the frame's keyboard did to the editor.
    struct FrameResult {
        bool changed = false;
        // Return or keypad Enter was pressed.
        bool submitted = false;
    };
    // Applies this frame's input (Engine::Input): paste (Ctrl or Cmd + V), Backspace, Delete, the
    // arrows, Home and End, then the typed text, then Return or keypad Enter.
    FrameResult ApplyFrameInput();

private:
    // Rebuilds the text from `letters` through the filter and the limit.
    bool Refilter(std::u32string_view letters);
    void Encode();

    ContentType _contentType = ContentType::Standard;
    int _characterLimit = 0;
    std::u32string _letters;
    std::string _text;
    std::size_t _caret = 0;
};

}  // namespace Engine
