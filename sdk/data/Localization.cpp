/*
 * Finds the current language's table and serves texts from it. A lookup goes through Instance,
 * which on first use asks GetLanguage for the language and TableFor for its table, then keeps the
 * result in _Instance. SetLanguage stores the choice, replaces _Instance and raises the listeners,
 * whose texts come through that same lookup, so the order of these steps matters. Tests can
 * override the tables, in which case DeveloperData is not consulted for them.
 */
#include "sdk/data/Localization.h"

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

RT_DEFINE_TYPE(Localization, "Localization", "Ostrel.Core") {
    type.Base<Engine::DataObject>();
    RT_FIELD(TextDict);
}

namespace {

using Zorv::Ostrel::GameData::Language;
using Zorv::Ostrel::GameData::LanguageFromSystemLanguage;
using Zorv::Ostrel::GameData::LanguageName;
using Zorv::Ostrel::GameData::ParseLanguage;
namespace Core = Zorv::Ostrel::Core;

// TextOf returns a reference, so the missing text has to be a string that outlives the call;
// converting the string_view there would leave a dangling temporary.
const std::string& MissingTextValue() {
    static const std::string text(Localization::MissingText);
    return text;
}

void Warn(Language language, std::string_view what) {
    Core::Log::Warning(Core::Internal::Tag::LOCALIZATION, LanguageName(language) + std::string(what));
}

}  // namespace

const std::string& Localization::TextOf(std::string_view key) const {
    if (TextDict == nullptr) return MissingTextValue();
    const std::string* text = TextDict->Inner().Find(key);
    return text != nullptr ? *text : MissingTextValue();
}

const Localization::Tables* Localization::AvailableTables() {
    if (_TablesForTests != nullptr) return _TablesForTests;
    const std::shared_ptr<::LocalizationData>& data = Core::DeveloperData::Instance().LocalizationData;
    return data != nullptr ? &data->Inner() : nullptr;
}

bool Localization::AutoLocalization() {
    // Tests whether an override is set, not its value, so an override of false is returned too.
    if (_AutoLocalizationForTests) return *_AutoLocalizationForTests;
    return Core::DeveloperData::Instance().AutoLocalization;
}

std::shared_ptr<Localization> Localization::TableFor(Language language) {
    const Tables* tables = AvailableTables();
    if (tables == nullptr) return nullptr;
    const std::shared_ptr<Localization>* table = tables->Find(language);
    // The dictionary's shared_ptr keeps the C++ object even after the engine destroyed it, so a
    // non-null entry must also be alive to count.
    if (table == nullptr || *table == nullptr || !(*table)->IsAlive()) return nullptr;
    return *table;
}

Language Localization::GetLanguage() {
    const Tables* tables = AvailableTables();
    // This comes before the preference is read: without tables TableFor fails for every language,
    // and the code below would delete the stored choice.
    if (tables == nullptr || tables->Count() == 0) return Language::English;
    if (Engine::PlayerPrefs::HasKey(LANGUAGE_KEY)) {
        const std::optional<Language> stored = ParseLanguage(Engine::PlayerPrefs::GetString(LANGUAGE_KEY));
        if (stored && TableFor(*stored) != nullptr) return *stored;
        Engine::PlayerPrefs::DeleteKey(LANGUAGE_KEY);
    }
    const std::optional<Language> device =
        LanguageFromSystemLanguage(static_cast<int>(Engine::Application::SystemLanguage()));
    if (device && TableFor(*device) != nullptr) return *device;
    // English is returned without a look for its table; Instance deals with its absence.
    return Language::English;
}

Engine::Ref<Localization> Localization::Instance() {
    if (_Instance) return _Instance;
    const Language language = GetLanguage();
    if (std::shared_ptr<Localization> table = TableFor(language)) {
        _Instance = Engine::Ref<Localization>(table.get());
        return _Instance;
    }
    Warn(language, " data can not be found");
    if (_MissingTable == nullptr) _MissingTable = std::make_shared<Localization>();
    _Instance = Engine::Ref<Localization>(_MissingTable.get());
    return _Instance;
}

void Localization::SetLanguage(Language language) {
    const std::shared_ptr<Localization> table = TableFor(language);
    if (table == nullptr) {
        Warn(language, " data can not be found");
        return;
    }
    if (language == GetLanguage()) {
        Warn(language, " is already selected");
        return;
    }
    // Stored before the shared-table test below, so the choice is kept even when no text changes.
    Engine::PlayerPrefs::SetString(LANGUAGE_KEY, LanguageName(language));
    // Two languages may share one table: the texts are then already right.
    if (_Instance.Get() == table.get()) return;
    // InvokeCallbacks reads each text through _Instance, so the new table must be in place first.
    _Instance = Engine::Ref<Localization>(table.get());
    InvokeCallbacks();
}

std::vector<Localization::Language> Localization::GetAvailableLanguages() {
    std::vector<Language> languages;
    if (const Tables* tables = AvailableTables()) {
        languages.reserve(static_cast<std::size_t>(tables->Count()));
        for (const auto& entry : *tables) languages.push_back(entry.Key);
    }
    return languages;
}

std::string Localization::GetText(std::string_view key) { return Instance()->TextOf(key); }

std::string Localization::GetText(std::string_view key, Language language) {
    const std::shared_ptr<Localization> table = TableFor(language);
    return table != nullptr ? table->TextOf(key) : MissingTextValue();
}

void Localization::AddListener(std::string_view key, const TextListener& callback) {
    if (callback.IsNull()) return;
    if (ListenerChain* chain = _CallbackDict.Find(key)) {
        chain->Add(callback);
        return;
    }
    ListenerChain chain;
    chain.Add(callback);
    _CallbackDict.Add(std::string(key), std::move(chain));
}

void Localization::RemoveListener(std::string_view key, const TextListener& callback) {
    ListenerChain* chain = _CallbackDict.Find(key);
    if (chain != nullptr) chain->Remove(callback);
    if (chain == nullptr || chain->IsEmpty()) _CallbackDict.Remove(std::string(key));
}

// Listeners may add and remove registrations, keys and labels while they run, so every change is made
// on the live table: each key's chain is looked up again after every call, and only the registrations
// that failed are taken out. A chain snapshotted before the raise is never written back.
void Localization::InvokeCallbacks() {
    // The keys are copied because listeners may change the dictionary during the loop. A key added
    // meanwhile is first raised at the next switch.
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(_CallbackDict.Count()));
    for (const auto& entry : _CallbackDict) keys.push_back(entry.Key);
    for (const std::string& key : keys) {
        const ListenerChain* chain = _CallbackDict.Find(key);
        if (chain == nullptr || chain->IsEmpty()) continue;
        const std::string text = GetText(key);
        const auto snapshot = chain->GetSnapshot();
        for (const TextListener& registration : snapshot) {
            // CleanInvoke takes a failed registration out of the chain it is given. With one
            // registration per chain, an empty chain afterwards means that this one failed.
            ListenerChain single;
            single.Add(registration);
            Zorv::Ostrel::Tools::Internal::ListenerControlExtensions::CleanInvoke(single, text);
            if (!single.IsEmpty()) continue;
            if (ListenerChain* live = _CallbackDict.Find(key)) live->Remove(registration);
        }
    }
    std::vector<std::string> emptyKeys;
    // Keys are gathered first and removed afterwards, so the dictionary does not change under its
    // own iteration.
    for (const auto& entry : _CallbackDict) {
        if (entry.Value.IsEmpty()) emptyKeys.push_back(entry.Key);
    }
    for (const std::string& key : emptyKeys) _CallbackDict.Remove(key);
}

void Localization::SetTablesForTests(const Tables* tables) {
    // The pointer is borrowed: the caller keeps the dictionary alive until it is replaced or
    // reset.
    _TablesForTests = tables;
    _Instance = nullptr;
}

void Localization::SetAutoLocalizationForTests(std::optional<bool> enabled) {
    _AutoLocalizationForTests = enabled;
}

void Localization::ResetForTests() {
    _Instance = nullptr;
    _CallbackDict.Clear();
    _TablesForTests = nullptr;
    _AutoLocalizationForTests.reset();
}
