#include "game/server/RequestSources.h"

#include <utility>

// Until the player-data and catalogue types are linked in, the game's own sources are the safe ones:
// English, no id, and no catalogue entry, so nothing is ever sent from here.
RequestSources::Language RequestSources::CurrentLanguage() {
    if (_overrides.currentLanguage) return _overrides.currentLanguage();
    return Language::English;
}

std::string RequestSources::UserId() {
    if (_overrides.userId) return _overrides.userId();
    return {};
}

std::optional<std::string> RequestSources::LanguageCode(Language language) {
    if (_overrides.languageCode) return _overrides.languageCode(language);
    return std::nullopt;
}

bool RequestSources::LanguageOnline(Language language) {
    if (_overrides.languageOnline) return _overrides.languageOnline(language);
    return false;
}

void RequestSources::SetForTests(Overrides overrides) { _overrides = std::move(overrides); }

void RequestSources::ResetForTests() { _overrides = {}; }
