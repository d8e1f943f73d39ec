// The device languages as the engine numbers them, and the reading of a POSIX locale name
// ("de_AT.UTF-8", "zh_TW", "C") or a bare language code into one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// Numbered alphabetically up to Ukrainian; the later members were appended, so the order breaks there.
enum class SystemLanguage : std::int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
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
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Hindi = 42,
    Unknown = 43,
};

// Language code, then optionally "_" or "-" and a territory, "." and a code set, "@" and a modifier.
// Case does not matter. Chinese is traditional for Taiwan and Hong Kong, simplified elsewhere; the
// Norwegian and the Serbo-Croatian codes each share one member. Anything unrecognised, "C" and "POSIX"
// give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The member's name ("Portuguese", "ChineseSimplified", "Unknown"), the text the engine reports for the
// device language; a number without a member prints in decimal.
std::string SystemLanguageName(SystemLanguage language);

}  // namespace Engine
