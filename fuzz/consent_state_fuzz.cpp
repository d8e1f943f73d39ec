// The consent platform's two readers on any bytes: the stored answer (state.json) and the vendor list.
// Each either reads a value or says why not; nothing may crash or trip a sanitizer. A state that reads
// must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "sdks/consent/ConsentState.h"
#include "sdks/consent/VendorList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Sdks::Consent::ConsentState;
    using Sdks::Consent::VendorList;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::variant<ConsentState, std::string> state = ConsentState::Parse(text);
    if (const ConsentState* read = std::get_if<ConsentState>(&state)) {
        const std::variant<ConsentState, std::string> again = ConsentState::Parse(read->ToJson());
        if (!std::holds_alternative<ConsentState>(again) || std::get<ConsentState>(again) != *read)
            std::abort();
    }
    const std::variant<VendorList, std::string> list = VendorList::Parse(text);
    if (const VendorList* read = std::get_if<VendorList>(&list)) {
        for (const VendorList::Vendor& vendor : read->vendors) {
            if (read->FindVendor(vendor.id) == nullptr) std::abort();
        }
    }
    return 0;
}
