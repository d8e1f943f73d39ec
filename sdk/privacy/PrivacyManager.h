// The consent flow's facade. For now only its hold on the game's loader, which nothing requires yet.
#pragma once

namespace Zorv::Ostrel::Privacy {

class PrivacyManager {
public:
    PrivacyManager() = delete;

    // True while consent needs the loader held.
    static bool LoaderHoldRequired() { return false; }
};

}  // namespace Zorv::Ostrel::Privacy
