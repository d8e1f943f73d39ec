// The IAB in-app keys the platform keeps in the app's preference store, typed as the framework's
// storage rules give them: the always-present ones (CMP, policy, gdprApplies, publisher country, two
// zero flags), and, once a required consent is answered, the consent string and the "0"/"1" strings
// indexed from id 1. Rewritten from the state file at every ready, so outside edits do not last.
#pragma once

#include <string>
#include <string_view>

#include "sdks/consent/ConsentState.h"
#include "sdks/consent/VendorList.h"

namespace Sdks::Consent::Internal {

struct TcfKeyValues {
    int cmpId = 0;
    int cmpVersion = 0;
    bool gdprApplies = false;
    std::string publisherCountry;
    // The answer the keys describe; null when none is to be written (the answer keys are then removed).
    const ConsentState* answer = nullptr;
};

class TcfKeys {
public:
    TcfKeys() = delete;

    static constexpr std::string_view CMP_SDK_ID = "IABTCF_CmpSdkID";
    static constexpr std::string_view CMP_SDK_VERSION = "IABTCF_CmpSdkVersion";
    static constexpr std::string_view POLICY_VERSION = "IABTCF_PolicyVersion";
    static constexpr std::string_view GDPR_APPLIES = "IABTCF_gdprApplies";
    static constexpr std::string_view PUBLISHER_CC = "IABTCF_PublisherCC";
    static constexpr std::string_view PURPOSE_ONE_TREATMENT = "IABTCF_PurposeOneTreatment";
    static constexpr std::string_view USE_NON_STANDARD_TEXTS = "IABTCF_UseNonStandardTexts";
    static constexpr std::string_view TC_STRING = "IABTCF_TCString";
    static constexpr std::string_view PURPOSE_CONSENTS = "IABTCF_PurposeConsents";
    static constexpr std::string_view PURPOSE_LEGITIMATE_INTERESTS = "IABTCF_PurposeLegitimateInterests";
    static constexpr std::string_view SPECIAL_FEATURES_OPT_INS = "IABTCF_SpecialFeaturesOptIns";
    static constexpr std::string_view VENDOR_CONSENTS = "IABTCF_VendorConsents";
    static constexpr std::string_view VENDOR_LEGITIMATE_INTERESTS = "IABTCF_VendorLegitimateInterests";

    // A disk that refuses a write is reported on the console; the keys written so far stay.
    static void Write(const VendorList& list, const TcfKeyValues& values);
    // "0"/"1" for ids 1..length.
    static std::string Flags(const std::set<int>& ids, int length);
};

}  // namespace Sdks::Consent::Internal
