/*
 * Registers both dictionary types with the runtime's reflection; StrSpriteDict declares nothing
 * but its base and so takes over that type's registered members.
 */
#include "game/results/StringSpriteDictionary.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(StringSpriteDictionary, "StringSpriteDictionary", "Game") {
    type.Field<&StringSpriteDictionary::m_keys>("m_keys");
    type.Field<&StringSpriteDictionary::m_values>("m_values");
    type.Method<&StringSpriteDictionary::OnAfterDeserialize>("OnAfterDeserialize", {});
}

RT_DEFINE_TYPE(StrSpriteDict, "StrSpriteDict", "Game") { type.Base<StringSpriteDictionary>(); }
