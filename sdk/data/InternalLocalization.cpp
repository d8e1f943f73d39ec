/*
 * Looks up the SDK's own texts in a table chosen by the device language. Instance picks the table
 * once, trying the device language, then English, then an empty stand-by table, and keeps it for
 * later calls; GetText reads from that choice. Failed lookups give the missing-text value, not an
 * error.
 */
#include "sdk/data/InternalLocalization.h"

#include <optional>

#include "engine/Application.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/Log.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/Tag.h"
#include "sdk/data/Localization.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InternalLocalization, "Zorv.Ostrel.Tools.Internal.InternalLocalization", "Ostrel.Core") {
    type.Base<Engine::DataObject>();
    RT_FIELD(TextDict);
}

namespace {

// TextOf returns a reference, so the fallback needs a string that outlives the call.
const std::string& MissingTextValue() {
    static const std::string text(::Localization::MissingText);
    return text;
}

}  // namespace

const std::string& InternalLocalization::TextOf(std::string_view key) const {
    if (TextDict == nullptr) return MissingTextValue();
    const std::string* text = TextDict->Inner().Find(key);
    return text != nullptr ? *text : MissingTextValue();
}

// Tables set by a test win over the resource data. Null means that there are no tables at all,
// which Instance treats like a missing language.
const InternalLocalization::Tables* InternalLocalization::AvailableTables() {
    if (_TablesForTests != nullptr) return _TablesForTests;
    const std::shared_ptr<InternalLocalizationData>& data =
        Core::ResourceData::Instance().InternalLocalizationData;
    return data != nullptr ? &data->Inner() : nullptr;
}

Engine::Ref<InternalLocalization> InternalLocalization::Instance() {
    if (_Instance) return _Instance;
    const Tables* tables = AvailableTables();
    auto tableFor = [tables](GameData::Language language) -> InternalLocalization* {
        if (tables == nullptr) return nullptr;
        const std::shared_ptr<InternalLocalization>* table = tables->Find(language);
        // An entry that is null or whose object has been destroyed counts as missing, so the
        // search moves on to English.
        return table != nullptr && *table != nullptr && (*table)->IsAlive() ? table->get() : nullptr;
    };
    const std::optional<GameData::Language> device =
        GameData::LanguageFromSystemLanguage(static_cast<int>(Engine::Application::SystemLanguage()));
    InternalLocalization* chosen = device ? tableFor(*device) : nullptr;
    if (chosen == nullptr) chosen = tableFor(GameData::Language::English);
    if (chosen == nullptr) {
        Core::Log::Warning(Core::Internal::Tag::LOCALIZATION,
                           GameData::LanguageName(GameData::Language::English) + " data can not be found");
        // Held by a static owner, because `chosen` is a bare pointer and would not keep the table
        // alive.
        if (_MissingTable == nullptr) _MissingTable = std::make_shared<InternalLocalization>();
        chosen = _MissingTable.get();
    }
    _Instance = Engine::Ref<InternalLocalization>(chosen);
    return _Instance;
}

std::string InternalLocalization::GetText(std::string_view key) { return Instance()->TextOf(key); }

void InternalLocalization::SetTablesForTests(const Tables* tables) {
    _TablesForTests = tables;
    // Forgets the earlier choice; otherwise Instance would go on returning a table picked from the
    // previous set.
    _Instance = nullptr;
}

void InternalLocalization::ResetForTests() {
    _Instance = nullptr;
    _TablesForTests = nullptr;
}

}  // namespace Zorv::Ostrel::Tools::Internal
