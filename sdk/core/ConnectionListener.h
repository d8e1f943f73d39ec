// Whether the internet is reachable, as last polled. Connectivity tracking fills in the polling and the
// change notices; the routine host's call-after-connection waits on the answer.
#pragma once

namespace Zorv::Ostrel::Core {

class ConnectionListener {
public:
    ConnectionListener() = delete;

    // The stored answer; false until the tracker has started.
    static bool Reachable() { return _Reachable; }

    // For tests: sets the stored answer.
    static void SetReachableForTests(bool reachable) { _Reachable = reachable; }

private:
    static inline bool _Reachable = false;
};

}  // namespace Zorv::Ostrel::Core
