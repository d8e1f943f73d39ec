// The languages of localization and of the game. 0 to 38 share the engine's device-language numbers;
// 39 to 43 are the system's own, so a device number above 38 must never be read as one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::GameData {

enum class Language : std::int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Bulgarian = 4,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 43,
    PortuguesePortugal = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Turkish = 37,
    Ukrainian = 38,
    Albanian = 39,
    Azerbaijani = 40,
    Kazakh = 41,
    Malay = 42,
};
RT_ENUM(Language);

// The device language the engine reports, by its number: 0 to 38 map to the member of that number; the
// engine's later numbers (Vietnamese, the Chinese forms, Hindi, unrecognised) and numbers without a
// member give none, so the caller falls back to English.
std::optional<Language> LanguageFromSystemLanguage(int systemLanguage);

// The member's name ("Turkish"); a value without a member prints its decimal number.
std::string LanguageName(Language language);

// The member of exactly this name (letter case counts); anything else, a number included, gives none.
std::optional<Language> LanguageNamed(std::string_view name);

// The exact member name (letter case counts) or a decimal integer, as stored in the preferences.
// Anything else, surrounding blanks included, gives none.
std::optional<Language> ParseLanguage(std::string_view text);

}  // namespace Zorv::Ostrel::GameData
