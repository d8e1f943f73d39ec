/*
 * Registers the dictionary's two stored lists and its after-load hook with the runtime's type
 * system under their serialized names.
 */
#include "game/language/LanguageDataDict.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LanguageDataDict, "LanguageDataDict", "Game") {
    type.Field<&LanguageDataDict::m_keys>("m_keys");
    type.Field<&LanguageDataDict::m_values>("m_values");
    type.Method<&LanguageDataDict::OnAfterDeserialize>("OnAfterDeserialize", {});
}
