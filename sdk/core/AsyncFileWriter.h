// Writes a byte array to a file off the main thread: the file is created or truncated, held under an
// exclusive lock while written, and closed on every path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Task.h"

namespace Zorv::Ostrel::Core::Tools {

class AsyncFileWriter {
public:
    AsyncFileWriter() = delete;

    // Completes when every byte is written; fails with an IOException naming the path otherwise.
    static System::Task WriteAllBytesAsync(std::string path, std::vector<std::uint8_t> bytes);
};

}  // namespace Zorv::Ostrel::Core::Tools
