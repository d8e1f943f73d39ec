/*
 * Looks up the player's language and id in the preferences, and a language's code and online flag
 * in the catalogue. Each getter asks its function in the shared _overrides first and returns that
 * answer unchecked. Nothing is kept here between calls, so a language change shows at the next
 * one.
 */
#include "game/server/RequestSources.h"

#include <utility>

#include "game/language/LanguageInfoBank.h"
#include "game/player/PlayerPrefsManager.h"

RequestSources::Language RequestSources::CurrentLanguage() {
    if (_overrides.currentLanguage) return _overrides.currentLanguage();
    return PlayerPrefsManager::GetLanguage();
}

std::string RequestSources::UserId() {
    if (_overrides.userId) return _overrides.userId();
    return PlayerPrefsManager::GetUserId();
}

std::optional<std::string> RequestSources::LanguageCode(Language language) {
    if (_overrides.languageCode) return _overrides.languageCode(language);
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    // Asked first: GetLanguageInfo throws for a language without an entry.
    if (!bank || !bank->LanguageAvailable(language)) return std::nullopt;
    const std::shared_ptr<LanguageInfo> info = bank->GetLanguageInfo(language);
    if (info == nullptr || info->Code().empty()) return std::nullopt;
    return info->Code();
}

bool RequestSources::LanguageOnline(Language language) {
    if (_overrides.languageOnline) return _overrides.languageOnline(language);
    Engine::Ref<LanguageInfoBank> bank = LanguageInfoBank::Instance();
    // The order matters: LanguageOnline is asked about a language only once LanguageAvailable has
    // confirmed its entry.
    return bank && bank->LanguageAvailable(language) && bank->LanguageOnline(language);
}

void RequestSources::SetForTests(Overrides overrides) { _overrides = std::move(overrides); }

void RequestSources::ResetForTests() { _overrides = {}; }
