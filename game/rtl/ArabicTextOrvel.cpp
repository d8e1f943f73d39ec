/*
 * Registers ArabicTextOrvel as a type derived from ArabicTextBase.
 */
#include "game/rtl/ArabicTextOrvel.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ArabicTextOrvel, "ArabicTextOrvel", "Game") { type.Base<ArabicTextBase>(); }
