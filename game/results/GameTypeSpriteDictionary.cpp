/*
 * Exposes the dictionary's inherited key and value fields and its OnAfterDeserialize method to the
 * runtime by name.
 */
#include "game/results/GameTypeSpriteDictionary.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameTypeSpriteDictionary, "GameTypeSpriteDictionary", "Game") {
    type.Field<&GameTypeSpriteDictionary::m_keys>("m_keys");
    type.Field<&GameTypeSpriteDictionary::m_values>("m_values");
    type.Method<&GameTypeSpriteDictionary::OnAfterDeserialize>("OnAfterDeserialize", {});
}
