// Turns the text of a remote-configuration source into its key-to-text set: the text must be a JSON
// object nested at most 256 deep; a string member gives its text, any other member its compact JSON text,
// in member order. Used by RemoteConfig for files and HTTP bodies alike.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sdks::Analytics {

class RemoteSourceReader {
public:
    RemoteSourceReader() = delete;

    static constexpr int kMaxDepth = 256;

    struct Result {
        bool ok = false;
        std::vector<std::pair<std::string, std::string>> values;
        // Why the text was refused; never holds the text's values.
        std::string error;
    };

    static Result Read(std::string_view text);
};

}  // namespace Sdks::Analytics
