// Key names as the window toolkit spells them ("Return", "Keypad Enter", "F5", "A"), to and from KeyCode:
// scripts name keys this way and the window host maps its key events through the same table.
#pragma once

#include <optional>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace Engine {

class SdlKeyName {
public:
    SdlKeyName() = delete;

    // Case-insensitive, as the toolkit's own lookup; nullopt for a name not in the table.
    static std::optional<KeyCode> Find(std::string_view name);
    // The canonical name; empty for None and Count.
    static std::string_view Name(KeyCode key);
};

}  // namespace Engine
