// The game's two-letter key codes of the languages: the part of stored keys and player ids that tells
// one language's player from another's. Languages without a player of their own share English's "EN".
// Also the one-time lookup of the nickname the old app left on an Android device, per language.
#pragma once

#include <string>

#include "sdk/data/Language.h"

class UserDataFixer {
public:
    using Language = Zorv::Ostrel::GameData::Language;

    UserDataFixer() = delete;

    // The key code by the language's number; Korean, numbers without a member and anything above 43 give
    // "EN".
    static std::string GetLangCode(Language language);

    // The old app's nickname for the language, read once per key code: true with the nickname when its
    // shared preferences hold one (the first game then counts as played); false with "" when the language
    // is already fixed, when there is none (the language is then fixed), off Android (fixed too: there is
    // no old app there) or when the bridge fails (not fixed, so the next call looks again).
    static bool TryGetOldNick(Language language, std::string& nick);
    // Whether the old nickname was looked up for the language's key code ("FixedUserLanguage_" + code).
    static bool IsFixed(Language language);
    static void SetFixed(Language language);
};
