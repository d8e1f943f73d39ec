/*
 * Loads the language catalogue on demand and answers which languages exist, can be chosen or run
 * online. Instance() fills the static sets from remote configuration and then loads the asset; the
 * queries combine those sets with the catalogue's own entries. An entry whose record is null is
 * treated as absent throughout.
 */
#include "game/language/LanguageInfoBank.h"

#include "engine/Resources.h"
#include "runtime/CollectionErrors.h"
#include "runtime/Enum.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/RemoteConfigManager.h"

RT_DEFINE_TYPE(LanguageInfoBank, "LanguageInfoBank", "Game") {
    type.Base<Engine::DataObject>();
    RT_FIELD(_languageDataDict);
}

namespace {

using Zorv::Ostrel::GameData::RemoteConfigManager;
using Zorv::Ostrel::Tools::OstrelJson;

// The default is no set, which InSet tells apart from a set that is present but empty.
std::optional<LanguageInfoBank::LanguageSet> ReadSet(std::string_view key) {
    return RemoteConfigManager::GetJsonClass<LanguageInfoBank::LanguageSet>(key, std::nullopt,
                                                                            OstrelJson::BINDING_FLAGS);
}

}  // namespace

Engine::Ref<LanguageInfoBank> LanguageInfoBank::Instance() {
    // If the reference no longer holds, the asset is loaded again, but _SetsRead keeps the sets
    // from the first read.
    if (_Instance) return _Instance;
    if (!_SetsRead) {
        _SetsRead = true;
        _ActiveLanguages = ReadSet(ACTIVE_LANGUAGES_KEY);
        _OnlineLanguages = ReadSet(ONLINE_LANGUAGES_KEY);
    }
    _Instance = Engine::Resources::LoadDataObjectOrDefaults<LanguageInfoBank>(RESOURCE_NAME);
    return _Instance;
}

const std::shared_ptr<LanguageInfo>* LanguageInfoBank::Entry(Language language) const {
    if (!_languageDataDict) return nullptr;
    const std::shared_ptr<LanguageInfo>* found = _languageDataDict->Inner().Find(language);
    // Points into the dictionary, so use it before the catalogue changes.
    return found != nullptr && *found != nullptr ? found : nullptr;
}

std::shared_ptr<LanguageInfo> LanguageInfoBank::GetLanguageInfo(Language language) const {
    if (const std::shared_ptr<LanguageInfo>* found = Entry(language)) return *found;
    System::CollectionErrors::ThrowKeyNotFound(System::Enum::ToString(language));
}

std::vector<LanguageInfoBank::Language> LanguageInfoBank::GetLanguages() const {
    std::vector<Language> languages;
    if (!_languageDataDict) return languages;
    for (const auto& entry : *_languageDataDict) {
        // Skipping null records here keeps this list in step with LanguageAvailable.
        if (entry.Value) languages.push_back(entry.Key);
    }
    return languages;
}

bool LanguageInfoBank::LanguageAvailable(Language language) const { return Entry(language) != nullptr; }

std::optional<LanguageInfoBank::Language> LanguageInfoBank::AvailableOrFallback(Language language) const {
    if (LanguageAvailable(language)) return language;
    // With only French and German in the catalogue, in that order, a request for Spanish finds no
    // English either and gives French.
    if (LanguageAvailable(Language::English)) return Language::English;
    const std::vector<Language> languages = GetLanguages();
    if (languages.empty()) return std::nullopt;
    return languages.front();
}

bool LanguageInfoBank::InSet(const std::optional<LanguageSet>& set, Language language) const {
    if (!set.has_value()) return LanguageAvailable(language);
    // The catalogue is not consulted here: a remote set may name a language without an entry, so a
    // true result does not mean that GetLanguageInfo will succeed.
    return set->Contains(language);
}

bool LanguageInfoBank::LanguageActive(Language language) const { return InSet(_ActiveLanguages, language); }
bool LanguageInfoBank::LanguageOnline(Language language) const { return InSet(_OnlineLanguages, language); }

void LanguageInfoBank::ResetForTests() {
    // Done before _Instance is cleared, since that reference tells whether there is anything to
    // unload.
    if (_Instance) Engine::Resources::Unload(RESOURCE_NAME);
    _Instance = Engine::Ref<LanguageInfoBank>();
    _SetsRead = false;
    _ActiveLanguages.reset();
    _OnlineLanguages.reset();
}
