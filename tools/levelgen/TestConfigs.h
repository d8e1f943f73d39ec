// Small language configs for the tests, written as the JSON a config file holds.
#pragma once

#include <string>

#include "tools/levelgen/LanguageConfig.h"

namespace LevelGen::Testing {

// Values are pasted in unescaped, so they must already be valid inside a JSON string. `extra`
// follows nounRule directly and needs its own leading comma, as in `,"fold":{"É":"E"}`.
inline std::string ConfigJson(const std::string& code, const std::string& locale, const std::string& alphabet,
                              const std::string& extra = "", const std::string& encoding = "UTF-8",
                              const std::string& rule = "dropCapitalised", int index = 0,
                              const std::string& dictionary = "words") {
    return "{\"member\":\"M" + code + "\",\"code\":\"" + code +
           "\",\"catalogueIndex\":" + std::to_string(index) + ",\"icuLocale\":\"" + locale +
           "\",\"package\":\"wtest\",\"dictionary\":\"" + dictionary + "\",\"encoding\":\"" + encoding +
           "\",\"alphabet\":\"" + alphabet + "\",\"nounRule\":\"" + rule + "\"" + extra + ",\"seed\":7}";
}

// Leaves the index at 0 and the dictionary at "words"; a test that needs others must parse
// ConfigJson itself.
inline LanguageConfig Config(const std::string& code, const std::string& locale, const std::string& alphabet,
                             const std::string& extra = "", const std::string& encoding = "UTF-8",
                             const std::string& rule = "dropCapitalised") {
    return LanguageConfig::Parse(ConfigJson(code, locale, alphabet, extra, encoding, rule));
}

// A plain pointer, so adding letters takes std::string(kLatin) + "ÄÖÜ".
inline const char* kLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace LevelGen::Testing
