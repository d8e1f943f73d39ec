/*
 * Registers ArabicTextMeshPro as a type derived from ArabicTextBase.
 */
#include "game/rtl/ArabicTextMeshPro.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ArabicTextMeshPro, "ArabicTextMeshPro", "Game") { type.Base<ArabicTextBase>(); }
