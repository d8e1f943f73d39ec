// Turns the text of a remote-configuration source into its key-to-text set: the text must be a JSON
// object nested at most 256 deep; a string member gives its text, any other member its compact JSON text,
// in member order. Used by RemoteConfig for files and HTTP bodies alike. Inline, so the fuzz target needs
// no library.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sdks::Analytics {

namespace Internal {

// Counted before parsing, so a deeply nested text is refused without the parser or the document's
// destruction recursing over it.
inline bool WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == '"') {
                inString = false;
            }
            continue;
        }
        switch (ch) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                if (++depth > maxDepth) return false;
                break;
            case '}':
            case ']':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace Internal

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

inline RemoteSourceReader::Result RemoteSourceReader::Read(std::string_view text) {
    Result result;
    if (!Internal::WithinDepth(text, kMaxDepth)) {
        result.error = "nested deeper than " + std::to_string(kMaxDepth);
        return result;
    }
    nlohmann::ordered_json document =
        nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    if (!document.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    result.values.reserve(document.size());
    for (auto& [key, value] : document.items()) {
        if (value.is_string()) {
            result.values.emplace_back(key, value.get_ref<const std::string&>());
        } else {
            result.values.emplace_back(
                key, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
    }
    result.ok = true;
    return result;
}

}  // namespace Sdks::Analytics
