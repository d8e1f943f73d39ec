// The language catalogue (the asset "LanguageInfoBank"): one record per language in display order, and
// the two sets remote configuration controls, the languages that can be chosen and those whose online
// rounds run. The sets are read once, at the first Instance(), and stay for the run.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/DataObject.h"
#include "engine/Ref.h"
#include "game/language/LanguageDataDict.h"
#include "game/language/LanguageInfo.h"
#include "runtime/HashSet.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"

class LanguageInfoBank : public Engine::DataObject {
    RT_CLASS(LanguageInfoBank);

public:
    using Language = Zorv::Ostrel::GameData::Language;
    using LanguageSet = System::HashSet<Language>;

    static constexpr std::string_view RESOURCE_NAME = "LanguageInfoBank";
    static constexpr std::string_view ACTIVE_LANGUAGES_KEY = "active_languages";
    static constexpr std::string_view ONLINE_LANGUAGES_KEY = "online_languages";

    LanguageInfoBank() = default;

    // The loaded catalogue; the first call reads the two sets, then loads the asset. A missing asset
    // logs one error and reads as an empty catalogue.
    static Engine::Ref<LanguageInfoBank> Instance();

    // KeyNotFoundException naming the member for a language without an entry: callers that may meet
    // one ask LanguageAvailable first.
    std::shared_ptr<LanguageInfo> GetLanguageInfo(Language language) const;
    // The languages whose entry is set, in catalogue order.
    std::vector<Language> GetLanguages() const;
    bool LanguageAvailable(Language language) const;
    // The language when it has an entry, else English, else the catalogue's first; none for an empty
    // catalogue. Reads only: what to store is the caller's choice.
    std::optional<Language> AvailableOrFallback(Language language) const;
    // With no remote value for a set, every catalogue language is in it; "[]" is none.
    bool LanguageActive(Language language) const;
    bool LanguageOnline(Language language) const;

    // The asset's map; null when the asset holds none (an empty catalogue).
    const std::shared_ptr<LanguageDataDict>& Catalogue() const { return _languageDataDict; }
    void SetCatalogue(std::shared_ptr<LanguageDataDict> catalogue) {
        _languageDataDict = std::move(catalogue);
    }

    // What the first Instance() read; none when the key had no value that reads as a set.
    static const std::optional<LanguageSet>& ActiveLanguages() { return _ActiveLanguages; }
    static const std::optional<LanguageSet>& OnlineLanguages() { return _OnlineLanguages; }

    // For tests: forgets the catalogue and the sets, so the next Instance() reads them again.
    static void ResetForTests();

private:
    bool InSet(const std::optional<LanguageSet>& set, Language language) const;
    // The entry, or null.
    const std::shared_ptr<LanguageInfo>* Entry(Language language) const;

    std::shared_ptr<LanguageDataDict> _languageDataDict;

    static inline Engine::Ref<LanguageInfoBank> _Instance;
    static inline bool _SetsRead = false;
    static inline std::optional<LanguageSet> _ActiveLanguages;
    static inline std::optional<LanguageSet> _OnlineLanguages;
};
