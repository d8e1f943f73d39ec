// The game's two-letter key codes of the languages: the part of stored keys and player ids that tells
// one language's player from another's. Languages without a player of their own share English's "EN".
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
};
