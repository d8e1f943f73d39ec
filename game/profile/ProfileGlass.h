// The profile bar under the menu's header, which shows and synchronises the current language's player.
// For now the reload the language selection asks for after a new language is stored, and the open mark
// the menu sets and clears as it comes and goes; the bar's widgets, its slide and its server sync come
// with the profile screens. The scene holds one, wired to the popup controller.
#pragma once

#include "engine/Behaviour.h"

class ProfileGlass : public Engine::Behaviour {
public:
    RT_CLASS(ProfileGlass);

    ProfileGlass() = default;

    // Reloads the current language's player. Does nothing yet beyond counting the calls.
    static void Load();

    // Marks the bar open; nothing when it already is. A synced bar will slide in here.
    void Open();
    // Marks the bar closed.
    void Close();
    bool IsOpen() const { return _isOpen; }
    // Whether the player's profile came back from the game server. Never yet: there is no sync.
    bool IsSynced() const { return _isSynced; }

    // How often Load ran since the last reset (for tests of its callers).
    static int LoadCalls() { return _loadCalls; }
    static void ResetForTests() { _loadCalls = 0; }
    // For tests of the screens that wait for a synced profile.
    void SetSyncedForTests(bool synced) { _isSynced = synced; }

private:
    static inline int _loadCalls = 0;

    bool _isOpen = false;
    bool _isSynced = false;
};
