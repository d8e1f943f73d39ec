// The profile bar under the menu's header, which shows and synchronises the current language's player.
// For now only the reload the language selection asks for after a new language is stored; the bar's
// widgets and its server sync come with the profile screens.
#pragma once

#include "engine/Behaviour.h"

class ProfileGlass : public Engine::Behaviour {
public:
    RT_CLASS(ProfileGlass);

    ProfileGlass() = default;

    // Reloads the current language's player. Does nothing yet beyond counting the calls.
    static void Load();

    // How often Load ran since the last reset (for tests of its callers).
    static int LoadCalls() { return _loadCalls; }
    static void ResetForTests() { _loadCalls = 0; }

private:
    static inline int _loadCalls = 0;
};
