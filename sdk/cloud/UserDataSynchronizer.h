// The cloud save's facade. For now only whether a set-up or fetch is running, which holds the game's
// loader; nothing synchronises yet.
#pragma once

namespace Zorv::Ostrel::Tools::Cloud {

class UserDataSynchronizer {
public:
    UserDataSynchronizer() = delete;

    static bool IsRequesting() { return false; }
};

}  // namespace Zorv::Ostrel::Tools::Cloud
