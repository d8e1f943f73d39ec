/*
 * Makes the number-keyed dictionary's inherited fields and its OnAfterDeserialize method reachable
 * by name through the runtime.
 */
#include "game/results/IntSpriteDictionary.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(IntSpriteDictionary, "IntSpriteDictionary", "Game") {
    type.Field<&IntSpriteDictionary::m_keys>("m_keys");
    type.Field<&IntSpriteDictionary::m_values>("m_values");
    type.Method<&IntSpriteDictionary::OnAfterDeserialize>("OnAfterDeserialize", {});
}
