/*
 * Rebuilds the language dictionary through the base's OnAfterDeserialize, then drops each language
 * whose table is null, so a language found in m_Dict has a table with it.
 */
#include "sdk/data/InternalLocalizationData.h"

#include <vector>

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InternalLocalizationData, "Zorv.Ostrel.Tools.Internal.InternalLocalizationData",
               "Ostrel.Core") {
    type.Field<&InternalLocalizationData::m_keys>("m_keys");
    type.Field<&InternalLocalizationData::m_values>("m_values");
    type.Method<&InternalLocalizationData::OnAfterDeserialize>("OnAfterDeserialize", {});
}

void InternalLocalizationData::OnAfterDeserialize() {
    SerializableDictionary::OnAfterDeserialize();
    // The reader stores a table it cannot load as none.
    std::vector<GameData::Language> missing;
    // Keys are gathered first, since removing from m_Dict inside this loop would change it while
    // it is being walked.
    for (const auto& entry : m_Dict) {
        if (entry.Value == nullptr) missing.push_back(entry.Key);
    }
    for (auto language : missing) m_Dict.Remove(language);
}

}  // namespace Zorv::Ostrel::Tools::Internal
