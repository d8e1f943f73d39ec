/*
 * Keeps one table of key names, indexed by KeyCode and built at compile time, and answers both
 * directions from it. Name indexes it directly, while Find scans it, so the two cannot disagree. A
 * key without a name has an empty slot, which Name returns as it is and Find passes over. The
 * names are views of string literals and stay valid for the whole run of the program.
 */
#include "engine/input/SdlKeyName.h"

#include <array>
#include <cstddef>

namespace Engine {
namespace {

struct Entry {
    KeyCode key;
    std::string_view name;
};

// Letters and digits are filled in by the loop below; everything else is listed with the toolkit's name.
constexpr Entry kNamed[] = {
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::UpArrow, "Up"},
    {KeyCode::DownArrow, "Down"},
    {KeyCode::LeftArrow, "Left"},
    {KeyCode::RightArrow, "Right"},
    {KeyCode::Keypad0, "Keypad 0"},
    {KeyCode::Keypad1, "Keypad 1"},
    {KeyCode::Keypad2, "Keypad 2"},
    {KeyCode::Keypad3, "Keypad 3"},
    {KeyCode::Keypad4, "Keypad 4"},
    {KeyCode::Keypad5, "Keypad 5"},
    {KeyCode::Keypad6, "Keypad 6"},
    {KeyCode::Keypad7, "Keypad 7"},
    {KeyCode::Keypad8, "Keypad 8"},
    {KeyCode::Keypad9, "Keypad 9"},
    {KeyCode::KeypadPeriod, "Keypad ."},
    {KeyCode::KeypadDivide, "Keypad /"},
    {KeyCode::KeypadMultiply, "Keypad *"},
    {KeyCode::KeypadMinus, "Keypad -"},
    {KeyCode::KeypadPlus, "Keypad +"},
    {KeyCode::KeypadEnter, "Keypad Enter"},
    {KeyCode::KeypadEquals, "Keypad ="},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::Comma, ","},
    {KeyCode::Period, "."},
    {KeyCode::Minus, "-"},
    {KeyCode::Equals, "="},
    {KeyCode::Slash, "/"},
    {KeyCode::Backslash, "\\"},
    {KeyCode::Semicolon, ";"},
    {KeyCode::Quote, "'"},
    {KeyCode::BackQuote, "`"},
    {KeyCode::LeftBracket, "["},
    {KeyCode::RightBracket, "]"},
    {KeyCode::LeftShift, "Left Shift"},
    {KeyCode::RightShift, "Right Shift"},
    {KeyCode::LeftControl, "Left Ctrl"},
    {KeyCode::RightControl, "Right Ctrl"},
    {KeyCode::LeftAlt, "Left Alt"},
    {KeyCode::RightAlt, "Right Alt"},
    {KeyCode::LeftCommand, "Left GUI"},
    {KeyCode::RightCommand, "Right GUI"},
    {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::Menu, "Menu"},
};

// The order matters: a character's place here is its offset from KeyCode::A, and likewise below
// from KeyCode::Alpha0.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

using NameTable = std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)>;

// Needs the letters and the digits to be consecutive in KeyCode: i = 2 writes "C" to the slot of A
// + 2. A key added to the enum but not to kNamed keeps an empty slot, and Find can never return
// it.
constexpr NameTable BuildNames() {
    NameTable names{};
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        names[static_cast<std::size_t>(KeyCode::A) + i] = kLetters.substr(i, 1);
    }
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
        names[static_cast<std::size_t>(KeyCode::Alpha0) + i] = kDigits.substr(i, 1);
    }
    for (const Entry& entry : kNamed) names[static_cast<std::size_t>(entry.key)] = entry.name;
    return names;
}

// Being constexpr, this makes the compiler run BuildNames, so an index outside the table stops the
// build.
constexpr NameTable kNames = BuildNames();

// Unlike std::tolower this does not depend on the locale, and it leaves bytes outside A to Z
// alone, including negative chars.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Besides rejecting early, this keeps b[i] in range in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

// Nothing is trimmed or shortened: "keypad enter" matches, but a doubled space changes the length
// and fails. If two keys shared a name, the one with the lower KeyCode would win.
std::optional<KeyCode> SdlKeyName::Find(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (!kNames[i].empty() && EqualsIgnoringAsciiCase(kNames[i], name)) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

std::string_view SdlKeyName::Name(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // Count is one past the last slot, so the bound check is what gives it an empty name; None is
    // in range but has an empty slot.
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace Engine
