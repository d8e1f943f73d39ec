#include "game/profile/ProfileGlass.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ProfileGlass, "ProfileGlass", "Game") { type.Base<Engine::Behaviour>(); }

void ProfileGlass::Load() { ++_loadCalls; }
