// Where the request sender reads the player's side of a request: the stored game language (one source
// for the target, the change check and the id), the player's id, and the language catalogue's server
// code and online flag. Tests may replace each source; reset restores the game's own.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "sdk/data/Language.h"

class RequestSources {
public:
    using Language = Zorv::Ostrel::GameData::Language;

    RequestSources() = delete;

    // The stored game language (PlayerPrefsManager::GetLanguage).
    static Language CurrentLanguage();
    // The stored id of the current language (PlayerPrefsManager::GetUserId).
    static std::string UserId();
    // The catalogue's server code ("en"); none for a language without an entry.
    static std::optional<std::string> LanguageCode(Language language);
    // Whether the catalogue says the language's server is online; false without an entry.
    static bool LanguageOnline(Language language);

    struct Overrides {
        std::function<Language()> currentLanguage;
        std::function<std::string()> userId;
        std::function<std::optional<std::string>(Language)> languageCode;
        std::function<bool(Language)> languageOnline;
    };
    // Each set function replaces that source; the others stay the game's.
    static void SetForTests(Overrides overrides);
    static void ResetForTests();

private:
    static inline Overrides _overrides;
};
