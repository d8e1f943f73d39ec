/*
 * Puts the consent answer into the preference store in the form ad SDKs read. Write sets the keys
 * that do not depend on an answer, then either removes the answer keys or fills them, turning the
 * answer's text vendor ids into IAB ids through the vendor list. Flags makes each id set a string
 * whose length comes from the list's highest id, not from the answer.
 */
#include "sdks/consent/TcfKeys.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "runtime/Exception.h"

namespace Sdks::Consent::Internal {
namespace {

// The strings are indexed by id, so the highest id and not the number of entries sets their
// length. An empty list gives 0 and so an empty string.
int HighestId(const std::vector<VendorList::Entry>& entries) {
    int highest = 0;
    for (const VendorList::Entry& entry : entries) highest = std::max(highest, entry.id);
    return highest;
}

int HighestVendorId(const VendorList& list) {
    int highest = 0;
    for (const VendorList::Vendor& vendor : list.vendors) {
        if (vendor.iabId) highest = std::max(highest, *vendor.iabId);
    }
    return highest;
}

}  // namespace

// Flags({1, 3}, 4) gives "1010". Ids outside 1..length are dropped, and a negative length counts
// as 0.
std::string TcfKeys::Flags(const std::set<int>& ids, int length) {
    std::string flags(static_cast<std::size_t>(std::max(length, 0)), '0');
    for (int id : ids) {
        if (id >= 1 && id <= length) flags[static_cast<std::size_t>(id - 1)] = '1';
    }
    return flags;
}

void TcfKeys::Write(const VendorList& list, const TcfKeyValues& values) {
    using Engine::PlayerPrefs;
    try {
        PlayerPrefs::SetInt(CMP_SDK_ID, values.cmpId);
        PlayerPrefs::SetInt(CMP_SDK_VERSION, values.cmpVersion);
        PlayerPrefs::SetInt(POLICY_VERSION, list.tcfPolicyVersion);
        PlayerPrefs::SetInt(GDPR_APPLIES, values.gdprApplies ? 1 : 0);
        PlayerPrefs::SetString(PUBLISHER_CC, values.publisherCountry);
        PlayerPrefs::SetInt(PURPOSE_ONE_TREATMENT, 0);
        PlayerPrefs::SetInt(USE_NON_STANDARD_TEXTS, 0);
        // Without the removal, SDKs would go on reading an earlier answer.
        if (values.answer == nullptr) {
            for (std::string_view key :
                 {TC_STRING, PURPOSE_CONSENTS, PURPOSE_LEGITIMATE_INTERESTS, SPECIAL_FEATURES_OPT_INS,
                  VENDOR_CONSENTS, VENDOR_LEGITIMATE_INTERESTS}) {
                PlayerPrefs::DeleteKey(key);
            }
            return;
        }
        const ConsentState& answer = *values.answer;
        const int purposes = HighestId(list.purposes);
        const int vendors = HighestVendorId(list);
        std::set<int> vendorConsents;
        for (const std::string& id : answer.vendors) {
            const VendorList::Vendor* vendor = list.FindVendor(id);
            // A vendor that has left the list, or has no IAB id, gets no flag.
            if (vendor != nullptr && vendor->iabId) vendorConsents.insert(*vendor->iabId);
        }
        PlayerPrefs::SetString(TC_STRING, answer.tcString);
        PlayerPrefs::SetString(PURPOSE_CONSENTS, Flags(answer.purposes, purposes));
        // No legitimate interest is ever claimed.
        PlayerPrefs::SetString(PURPOSE_LEGITIMATE_INTERESTS, Flags({}, purposes));
        PlayerPrefs::SetString(SPECIAL_FEATURES_OPT_INS,
                               Flags(answer.specialFeatures, HighestId(list.specialFeatures)));
        PlayerPrefs::SetString(VENDOR_CONSENTS, Flags(vendorConsents, vendors));
        PlayerPrefs::SetString(VENDOR_LEGITIMATE_INTERESTS, Flags({}, vendors));
    } catch (const System::Exception& exception) {
        Engine::Console::Error("Consent: the IABTCF keys could not be written: " + exception.Message());
    }
}

}  // namespace Sdks::Consent::Internal
