// The table of the SDK's own screen texts (privacy and publisher notices), one asset per language; the
// device's language picks one for the whole run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/DataObject.h"
#include "engine/Ref.h"
#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools::Internal {

class InternalLocalization : public Engine::DataObject {
    RT_CLASS(InternalLocalization);

public:
    // The available tables by language (ResourceData's InternalLocalizationData).
    using Tables = System::Dictionary<GameData::Language, std::shared_ptr<InternalLocalization>>;

    InternalLocalization() = default;

    // Key to text; null reads as an empty table.
    std::shared_ptr<StrStrDict> TextDict;

    // The text of `key` in this table, or "%@".
    const std::string& TextOf(std::string_view key) const;

    // On first use the table of the device's language, else the English one, then kept for the run
    // (chosen again only once the engine destroyed it). Without either: an empty table and one warning.
    static Engine::Ref<InternalLocalization> Instance();
    // The text of `key` in the current table, or "%@".
    static std::string GetText(std::string_view key);

    // For tests: the tables in place of the build's (null goes back), and forgetting the current one.
    static void SetTablesForTests(const Tables* tables);
    static void ResetForTests();

private:
    static const Tables* AvailableTables();

    static inline Engine::Ref<InternalLocalization> _Instance;
    static inline std::shared_ptr<InternalLocalization> _MissingTable;
    static inline const Tables* _TablesForTests = nullptr;
};

}  // namespace Zorv::Ostrel::Tools::Internal
