// The analytics stand-in's remote-configuration source from outside (a file or an HTTP body): any bytes.
// Nothing may crash; a refused text gives a reason and no values, an accepted one only valid UTF-8 texts
// that read back as the same set when written out as a source again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "sdks/analytics/RemoteSourceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using Sdks::Analytics::RemoteSourceReader;
    const RemoteSourceReader::Result result = RemoteSourceReader::Read(text);
    if (!result.ok) {
        if (result.error.empty() || !result.values.empty()) std::abort();
        return 0;
    }
    nlohmann::ordered_json again = nlohmann::ordered_json::object();
    for (const auto& [key, value] : result.values) again[key] = value;
    const RemoteSourceReader::Result reread = RemoteSourceReader::Read(again.dump());
    if (!reread.ok) std::abort();
    // Repeated keys collapse to one in the rewritten source, so compare through it.
    for (const auto& [key, value] : reread.values) {
        if (again[key].get<std::string>() != value) std::abort();
    }
    return 0;
}
