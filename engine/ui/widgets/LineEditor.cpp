/*
 * Holds one line of text as code points with a caret, and keeps a UTF-8 copy for readers. Text
 * gets in by two paths: Refilter rebuilds the whole line when the text, the type or the limit is
 * set, and Insert adds letters at the caret. Both put every letter through Accepts and stop at the
 * limit. ApplyFrameInput turns a frame's keys into these edits.
 */
#include "engine/ui/widgets/LineEditor.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/ui/widgets/Clipboard.h"
#include "runtime/Text.h"

namespace Engine {

bool LineEditor::Accepts(ContentType type, std::u32string_view current, std::size_t position,
                         char32_t letter) {
    // Tab and line breaks lie below 0x20, so this test also keeps the text on a single line.
    if (type == ContentType::Standard)
        return letter >= 0x20 && letter != 0x7F && !(letter >= 0x80 && letter < 0xA0);
    // Nothing goes in front of a leading minus.
    if (position == 0 && !current.empty() && current.front() == U'-') return false;
    if (letter >= U'0' && letter <= U'9') return true;
    if (letter == U'-') return position == 0;
    if (letter == U'.' && type == ContentType::DecimalNumber) {
        // The whole text is searched, not just the part before the caret, so a point further right
        // also blocks a new one.
        return current.find(U'.') == std::u32string_view::npos;
    }
    return false;
}

bool LineEditor::SetContentType(ContentType type) {
    _contentType = type;
    const std::u32string old = _letters;
    return Refilter(old);
}

bool LineEditor::SetCharacterLimit(int limit) {
    _characterLimit = std::max(limit, 0);
    const std::u32string old = _letters;
    return Refilter(old);
}

bool LineEditor::SetText(std::string_view text) {
    const bool changed = Refilter(System::Text::Decode(System::Text::ToValidUtf8(text)));
    // The caret goes to the end even when the text is unchanged; Refilter alone only pulls it back
    // into range.
    _caret = _letters.size();
    return changed;
}

// Each letter is judged against what was kept so far, so dropped letters neither count towards the
// limit nor affect later ones: "-12a3" with limit 4 gives "-123".
bool LineEditor::Refilter(std::u32string_view letters) {
    std::u32string filtered;
    filtered.reserve(letters.size());
    for (char32_t letter : letters) {
        if (_characterLimit > 0 && filtered.size() >= static_cast<std::size_t>(_characterLimit)) break;
        if (Accepts(_contentType, filtered, filtered.size(), letter)) filtered.push_back(letter);
    }
    if (filtered == _letters) return false;
    _letters = std::move(filtered);
    _caret = std::min(_caret, _letters.size());
    Encode();
    return true;
}

void LineEditor::Encode() { _text = System::Text::Encode(_letters); }

void LineEditor::SetCaret(std::size_t caret) { _caret = std::min(caret, _letters.size()); }

bool LineEditor::Insert(std::string_view typed) {
    bool changed = false;
    for (char32_t letter : System::Text::Decode(System::Text::ToValidUtf8(typed))) {
        if (_characterLimit > 0 && _letters.size() >= static_cast<std::size_t>(_characterLimit)) break;
        // A refused letter is skipped and the rest still gets its turn, so pasting "7x8" into a
        // number inserts 78.
        if (!Accepts(_contentType, _letters, _caret, letter)) continue;
        _letters.insert(_letters.begin() + static_cast<std::ptrdiff_t>(_caret), letter);
        ++_caret;
        changed = true;
    }
    if (changed) Encode();
    return changed;
}

bool LineEditor::Backspace() {
    if (_caret == 0) return false;
    // Stepping back first makes the caret the index of the letter to erase.
    --_caret;
    _letters.erase(_letters.begin() + static_cast<std::ptrdiff_t>(_caret));
    Encode();
    return true;
}

bool LineEditor::Delete() {
    if (_caret >= _letters.size()) return false;
    _letters.erase(_letters.begin() + static_cast<std::ptrdiff_t>(_caret));
    Encode();
    return true;
}

void LineEditor::MoveLeft() {
    if (_caret > 0) --_caret;
}

void LineEditor::MoveRight() {
    if (_caret < _letters.size()) ++_caret;
}

LineEditor::FrameResult LineEditor::ApplyFrameInput() {
    FrameResult result;
    const bool command = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl) ||
                         Input::GetKey(KeyCode::LeftCommand) || Input::GetKey(KeyCode::RightCommand);
    // Here and below the edit stands left of the ||, so it runs even when an earlier key has
    // already changed the text.
    if (command && Input::GetKeyDown(KeyCode::V))
        result.changed = Insert(Clipboard::GetText()) || result.changed;
    if (Input::GetKeyDown(KeyCode::Backspace)) result.changed = Backspace() || result.changed;
    if (Input::GetKeyDown(KeyCode::Delete)) result.changed = Delete() || result.changed;
    if (Input::GetKeyDown(KeyCode::LeftArrow)) MoveLeft();
    if (Input::GetKeyDown(KeyCode::RightArrow)) MoveRight();
    if (Input::GetKeyDown(KeyCode::Home)) MoveHome();
    if (Input::GetKeyDown(KeyCode::End)) MoveEnd();
    // Typed text comes after the caret keys: Home and a letter in one frame put the letter at the
    // start.
    if (!Input::InputString().empty()) result.changed = Insert(Input::InputString()) || result.changed;
    result.submitted = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
    return result;
}

}  // namespace Engine
