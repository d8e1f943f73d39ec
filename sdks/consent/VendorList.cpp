/*
 * Turns the vendor list's JSON into a VendorList, or into one sentence saying why it was refused.
 * Load reads the file and hands its text to Parse, which runs Read; the small helpers under Read
 * throw Invalid at the first bad value, and Parse turns that into the message. A list is therefore
 * returned whole or not at all. Purposes have to be read before vendors, because vendors are
 * checked against them.
 */
#include "sdks/consent/VendorList.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ResourcePath.h"

namespace Sdks::Consent {
namespace {

// Carries a cause up from the helpers to Parse, which adds the common start of the message. It has
// no standard exception base, so a handler for std::exception would not catch it.
struct Invalid {
    std::string cause;
};

std::string Failure(const std::string& cause) {
    return "Could not read the vendor list " + std::string(VendorList::FILE_NAME) + ": " + cause;
}

// Both bounds are inclusive. A missing key, a string or a fraction such as 3.0 is refused, because
// the JSON library keeps whole and floating numbers apart.
int IntIn(const nlohmann::json& object, const char* key, int least, int most, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        throw Invalid{where + " has no whole number \"" + key + "\""};
    }
    // The range is checked at 64 bits before narrowing: 4294967297 cut to a 32-bit int first would
    // look like 1.
    const auto value = found->get<std::int64_t>();
    if (value < least || value > most) {
        throw Invalid{where + " has \"" + key + "\" outside " + std::to_string(least) + "-" +
                      std::to_string(most)};
    }
    return static_cast<int>(value);
}

// An empty string is refused like a missing one, so names and ids taken through here have at least
// one character.
std::string TextIn(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        throw Invalid{where + " has no text \"" + key + "\""};
    }
    return found->get<std::string>();
}

// The reference points into the parsed document, so it may be used only while that document lives.
// An empty array is accepted.
const nlohmann::json& ArrayIn(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) throw Invalid{std::string("no array \"") + key + "\""};
    return *found;
}

// Ids must lie in 1 to most and be unique within this one array; purposes and special features are
// checked separately, so both may have an id 1. The file's order is kept.
std::vector<VendorList::Entry> Entries(const nlohmann::json& root, const char* key, int most) {
    std::vector<VendorList::Entry> entries;
    std::set<int> seen;
    for (const nlohmann::json& item : ArrayIn(root, key)) {
        const std::string where = std::string("an entry of \"") + key + "\"";
        if (!item.is_object()) throw Invalid{where + " is not an object"};
        VendorList::Entry entry{IntIn(item, "id", 1, most, where), TextIn(item, "name", where)};
        if (!seen.insert(entry.id).second) throw Invalid{where + " repeats id " + std::to_string(entry.id)};
        entries.push_back(std::move(entry));
    }
    return entries;
}

VendorList Read(std::string_view text) {
    // Runs before the parser, so text nested too deeply never reaches it. A depth of exactly
    // MAX_DEPTH passes; text that closes more than it opens is refused here too.
    const int depth = JsonNestingDepth(text);
    if (depth < 0 || depth > VendorList::MAX_DEPTH) {
        throw Invalid{"the JSON is nested deeper than " + std::to_string(VendorList::MAX_DEPTH)};
    }
    // The last argument turns off parse exceptions: broken syntax comes back as a discarded value,
    // which the next line reports.
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) throw Invalid{"the file is not valid JSON"};
    if (!root.is_object()) throw Invalid{"the file is not a JSON object"};
    VendorList list;
    list.vendorListVersion = IntIn(root, "vendorListVersion", 1, 4095, "the list");
    list.tcfPolicyVersion = IntIn(root, "tcfPolicyVersion", 0, 63, "the list");
    list.purposes = Entries(root, "purposes", 24);
    list.specialFeatures = Entries(root, "specialFeatures", 12);
    // Gathered first so that a vendor's purposes can be looked up by id in the loop below.
    std::set<int> purposeIds;
    for (const VendorList::Entry& purpose : list.purposes) purposeIds.insert(purpose.id);
    std::set<std::string> ids;
    std::set<int> iabIds;
    for (const nlohmann::json& item : ArrayIn(root, "vendors")) {
        if (!item.is_object()) throw Invalid{"a vendor is not an object"};
        VendorList::Vendor vendor;
        vendor.id = TextIn(item, "id", "a vendor");
        // FindVendor returns the first match, so a second vendor with the same id could never be
        // found.
        if (!ids.insert(vendor.id).second) throw Invalid{"a vendor is listed twice"};
        const auto iab = item.find("iabId");
        // An absent iabId and a null one both mean a custom vendor, which keeps an empty optional
        // and skips the uniqueness check. Zero is refused, not read as absent.
        if (iab != item.end() && !iab->is_null()) {
            vendor.iabId = IntIn(item, "iabId", 1, 65535, "a vendor");
            if (!iabIds.insert(*vendor.iabId).second) throw Invalid{"an IAB vendor id is listed twice"};
        }
        vendor.name = TextIn(item, "name", "a vendor");
        for (const nlohmann::json& purpose : ArrayIn(item, "purposes")) {
            // The order matters: type first, then the bounds at 64 bits, then the narrowing for
            // the lookup. A 25 stops at the bound, while a 5 passes it and still fails if the list
            // defines no purpose 5.
            const bool known = purpose.is_number_integer() && purpose.get<std::int64_t>() >= 1 &&
                               purpose.get<std::int64_t>() <= 24 &&
                               purposeIds.count(static_cast<int>(purpose.get<std::int64_t>())) != 0;
            if (!known) throw Invalid{"a vendor names a purpose the list lacks"};
            vendor.purposes.push_back(static_cast<int>(purpose.get<std::int64_t>()));
        }
        list.vendors.push_back(std::move(vendor));
    }
    return list;
}

}  // namespace

// One pass without building anything. For {"a":[1,"]"]} the depth goes 1, 2, skips the quoted
// bracket and returns 2. Kinds of bracket are not matched and unclosed ones are not reported, so
// "[[" gives 2; those errors are left to the parser.
int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char character : text) {
        if (inString) {
            // A backslash covers exactly one following character, so \" stays inside the string
            // while the quote in \\" ends it.
            if (escaped) {
                escaped = false;
            } else if (character == '\\') {
                escaped = true;
            } else if (character == '"') {
                inString = false;
            }
            continue;
        }
        switch (character) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                break;
            case ']':
            case '}':
                if (--depth < 0) return -1;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::variant<VendorList, std::string> VendorList::Parse(std::string_view text) {
    try {
        return Read(text);
    } catch (const Invalid& invalid) {
        // Both handlers return a value, so neither Invalid nor the JSON library's own exceptions
        // leave Parse.
        return Failure(invalid.cause);
    } catch (const nlohmann::json::exception&) {
        return Failure("the file holds a value of the wrong kind");
    }
}

std::variant<VendorList, std::string> VendorList::Load() {
    const std::filesystem::path path = Engine::ResourcePath::AssetsFolder() / FILE_NAME;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure("the file is missing");
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Failure("the file could not be read");
    return Parse(text);
}

// The match is exact. The pointer leads into the vendors vector and dies with the list or with a
// change to that vector; an unknown id gives null.
const VendorList::Vendor* VendorList::FindVendor(std::string_view id) const {
    for (const Vendor& vendor : vendors) {
        if (vendor.id == id) return &vendor;
    }
    return nullptr;
}

}  // namespace Sdks::Consent
