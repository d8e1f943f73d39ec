#include "game/profile/ProfileGlass.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ProfileGlass, "ProfileGlass", "Game") { type.Base<Engine::Behaviour>(); }

void ProfileGlass::Load() { ++_loadCalls; }

void ProfileGlass::Open() {
    if (_isOpen) return;
    _isOpen = true;
}

void ProfileGlass::Close() { _isOpen = false; }
