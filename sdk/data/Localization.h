// One language's table of the game's texts (an asset), and the static service that picks the player's
// language, looks texts up and tells labels the new text of their key when the language changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataObject.h"
#include "engine/Ref.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"
#include "sdk/data/StrStrDict.h"

class Localization : public Engine::DataObject {
    RT_CLASS(Localization);

public:
    using Language = Zorv::Ostrel::GameData::Language;
    using TextListener = System::Action<std::string>;
    using ListenerChain = System::Chain<TextListener>;
    // The available tables by language, in the build's order (DeveloperData's LocalizationData).
    using Tables = System::Dictionary<Language, std::shared_ptr<Localization>>;

    // The stored choice of language: the member name ("Turkish").
    static constexpr std::string_view LANGUAGE_KEY = "OST.Localization.Language";
    // What every lookup of a missing key or table gives.
    static constexpr std::string_view MissingText = "%@";

    Localization() = default;

    // Key to text; null reads as an empty table.
    std::shared_ptr<Zorv::Ostrel::Tools::Internal::StrStrDict> TextDict;

    // The text of `key` in this table, or "%@".
    const std::string& TextOf(std::string_view key) const;

    // The stored choice when it parses and has a table (a stored value that does not is deleted), else
    // the device's language when it has a table, else English. Reads the preference on every call. With
    // no tables at all (a broken build) English, and the stored choice is kept.
    static Language GetLanguage();
    // Stores the choice and makes its table current, then tells every listener its key's new text. A
    // language without a table, or the current one, only logs a warning.
    static void SetLanguage(Language language);
    static std::vector<Language> GetAvailableLanguages();
    // The text of `key` in the current table, or "%@".
    static std::string GetText(std::string_view key);
    // The text of `key` in that language's table, or "%@" when it has none.
    static std::string GetText(std::string_view key, Language language);

    // The current table, chosen by GetLanguage on first use (and again once the engine destroyed it).
    // A language without a table gives an empty table and one warning, so every text is "%@".
    static Engine::Ref<Localization> Instance();

    static void AddListener(std::string_view key, const TextListener& callback);
    // A key whose chain becomes empty is dropped.
    static void RemoveListener(std::string_view key, const TextListener& callback);
    static const System::Dictionary<std::string, ListenerChain>& CallbackDict() { return _CallbackDict; }

    // For tests: the tables and the auto-localization switch in place of the build's; null and nullopt
    // go back to the build's.
    static void SetTablesForTests(const Tables* tables);
    static void SetAutoLocalizationForTests(std::optional<bool> enabled);
    // DeveloperData's AutoLocalization: whether labels follow a language switch.
    static bool AutoLocalization();
    // For tests: forgets the current table and every listener.
    static void ResetForTests();

private:
    static const Tables* AvailableTables();
    static std::shared_ptr<Localization> TableFor(Language language);
    static void InvokeCallbacks();

    static inline Engine::Ref<Localization> _Instance;
    // The empty table that stands in for a missing one; kept so Refs to it stay valid.
    static inline std::shared_ptr<Localization> _MissingTable;
    static inline System::Dictionary<std::string, ListenerChain> _CallbackDict;
    static inline const Tables* _TablesForTests = nullptr;
    static inline std::optional<bool> _AutoLocalizationForTests;
};
