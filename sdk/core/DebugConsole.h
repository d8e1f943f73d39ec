// The in-game debug console that the late start-up stage opens while admin mode is active. For now it
// only records that it was started; its view comes with the admin tools.
#pragma once

namespace Zorv::Ostrel::Core::Internal {

class DebugConsole {
public:
    DebugConsole() = delete;

    // Starting twice keeps the one console.
    static void Start() { _isStarted = true; }
    static bool IsStarted() { return _isStarted; }
    static void ResetForTests() { _isStarted = false; }

private:
    static inline bool _isStarted = false;
};

}  // namespace Zorv::Ostrel::Core::Internal
