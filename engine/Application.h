// What the host tells the system about the running application; for now the debug-build flag, which the
// host sets from its command line and tests set directly. Read it at each use: it may change.
#pragma once

namespace Engine {

class Application {
public:
    Application() = delete;

    static bool IsDebugBuild();
    static void SetIsDebugBuild(bool isDebugBuild);
};

}  // namespace Engine
