// The platform's vendor list (assets/consent/vendor_list.json): the list and policy versions written
// into every consent string, the IAB purposes and special features by name, and the vendors the notice
// discloses. A vendor without an IAB id is a custom one, kept outside the consent string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Sdks::Consent {

struct VendorList {
    struct Entry {
        int id = 0;
        std::string name;
    };
    struct Vendor {
        std::string id;
        std::optional<int> iabId;
        std::string name;
        std::vector<int> purposes;
    };

    // The list as the assets folder names it, for messages.
    static constexpr std::string_view FILE_NAME = "consent/vendor_list.json";
    // Deeper JSON is refused before it is parsed.
    static constexpr int MAX_DEPTH = 256;

    int vendorListVersion = 0;
    int tcfPolicyVersion = 0;
    std::vector<Entry> purposes;
    std::vector<Entry> specialFeatures;
    std::vector<Vendor> vendors;

    // Reads the list from text; the error says what is wrong and names the file.
    static std::variant<VendorList, std::string> Parse(std::string_view text);
    // Reads <assets folder>/consent/vendor_list.json; a missing file is an error too.
    static std::variant<VendorList, std::string> Load();

    const Vendor* FindVendor(std::string_view id) const;
};

// Deepest nesting of arrays and objects in JSON text, counted outside strings; -1 for text that closes
// more than it opens. Cheap enough to run before every parse of outside text.
int JsonNestingDepth(std::string_view text);

}  // namespace Sdks::Consent
