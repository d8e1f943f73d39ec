// Consent strings from outside (a state file, an edited preference store): any text is decoded, and
// whatever decodes must encode again and decode back to the same model. Nothing may crash or trip a
// sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "sdks/consent/TcString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Sdks::Consent::TcError;
    using Sdks::Consent::TcModel;
    using Sdks::Consent::TcString;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::variant<TcModel, TcError> decoded = TcString::Decode(text);
    const TcModel* model = std::get_if<TcModel>(&decoded);
    if (model == nullptr) return 0;
    const std::variant<std::string, TcError> encoded = TcString::Encode(*model);
    if (!std::holds_alternative<std::string>(encoded)) std::abort();
    const std::variant<TcModel, TcError> again = TcString::Decode(std::get<std::string>(encoded));
    if (!std::holds_alternative<TcModel>(again) || std::get<TcModel>(again) != *model) std::abort();
    return 0;
}
