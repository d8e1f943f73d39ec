/*
 * Registers the localization dictionary with the runtime and, after loading, drops the languages
 * whose table is null.
 */
#include "sdk/data/LocalizationData.h"

#include <vector>

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LocalizationData, "LocalizationData", "Ostrel.Core") {
    type.Field<&LocalizationData::m_keys>("m_keys");
    type.Field<&LocalizationData::m_values>("m_values");
    type.Method<&LocalizationData::OnAfterDeserialize>("OnAfterDeserialize", {});
}

void LocalizationData::OnAfterDeserialize() {
    SerializableDictionary::OnAfterDeserialize();
    // The reader stores a table it cannot load as none.
    std::vector<Zorv::Ostrel::GameData::Language> missing;
    // Gathered first, since removing an entry here would change the dictionary while it is
    // iterated.
    for (const auto& entry : m_Dict) {
        if (entry.Value == nullptr) missing.push_back(entry.Key);
    }
    for (auto language : missing) m_Dict.Remove(language);
}
