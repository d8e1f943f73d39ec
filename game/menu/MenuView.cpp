#include "game/menu/MenuView.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(MenuView, "MenuView", "Game") { type.Base<Popup>(); }
