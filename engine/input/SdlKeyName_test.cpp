/*
 * Checks the name table from two sides. A hand-written list pins the spellings that scripts rely
 * on, and a sweep over the enum checks that each key's name leads back to it. The sweep alone
 * would accept a misspelt name, since both directions read the same table.
 */
#include "engine/input/SdlKeyName.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine {
namespace {

TEST(SdlKeyNameTest, NamesScriptsUseFindTheirKeys) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    const Case cases[] = {
        {"Return", KeyCode::Return},
        {"return", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Space", KeyCode::Space},
        {"Up", KeyCode::UpArrow},
        {"Down", KeyCode::DownArrow},
        {"Left", KeyCode::LeftArrow},
        {"Right", KeyCode::RightArrow},
        {"Keypad Enter", KeyCode::KeypadEnter},
        {"Delete", KeyCode::Delete},
        {"Home", KeyCode::Home},
        {"End", KeyCode::End},
        {"F1", KeyCode::F1},
        {"f12", KeyCode::F12},
        {"A", KeyCode::A},
        {"z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"9", KeyCode::Alpha9},
        {"Left Shift", KeyCode::LeftShift},
        {"Keypad 7", KeyCode::Keypad7},
        {",", KeyCode::Comma},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlKeyName::Find(c.name), c.key) << c.name;
    }
    // Near misses: the lookup trims no spaces or line breaks, and "Enter" is not another name for
    // Return.
    for (const char* unknown : {"", "Enter", "F13", "Keypad  Enter", "AA", " A", "Return\n"}) {
        EXPECT_EQ(SdlKeyName::Find(unknown), std::nullopt) << unknown;
    }
}

// Fails for a key added to KeyCode without a name, and for two keys whose names differ at most in
// case: Find would return the lower one for both.
TEST(SdlKeyNameTest, EveryKeyHasOneNameThatFindsItBack) {
    for (int i = static_cast<int>(KeyCode::None) + 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string_view name = SdlKeyName::Name(key);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(SdlKeyName::Find(name), key) << name;
    }
    EXPECT_EQ(SdlKeyName::Name(KeyCode::None), "");
    EXPECT_EQ(SdlKeyName::Name(KeyCode::Count), "");
}

}  // namespace
}  // namespace Engine
