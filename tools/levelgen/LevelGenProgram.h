// The levelgen command line: regenerate all or some languages' level lists and the manifest, or
// verify a folder of shipped lists. main.cpp only forwards to Main.
#pragma once

#include <ostream>

namespace LevelGen {

class LevelGenProgram {
public:
    // Returns 0 on success, 1 when generation or verification fails, 2 for a bad command line.
    static int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

}  // namespace LevelGen
