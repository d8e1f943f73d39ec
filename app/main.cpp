// The desktop program: parses the command line and runs the game's host.
#include <cstdio>
#include <cstring>

#include "app/SelfCheck.h"
#include "engine/Application.h"

int main(int argc, char** argv) {
    bool headless = false;
    bool debugBuild = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--debug-build") == 0) {
            debugBuild = true;
        } else {
            std::fprintf(stderr, "unknown argument: %s\nusage: app [--headless] [--debug-build]\n", argv[i]);
            return 2;
        }
    }
    Engine::Application::SetIsDebugBuild(debugBuild);
    (void)headless;  // both modes run the self-check until the window host exists
    return RunSelfCheck();
}
