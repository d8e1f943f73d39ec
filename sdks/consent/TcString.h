// The consent string the platform stores for ad SDKs: the IAB TCF v2 core segment followed by the
// disclosed-vendors segment, each base64url without padding, joined by '.'. Encode writes a model;
// Decode reads one back (the state check, tests and the fuzzer) and refuses anything malformed.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace Sdks::Consent {

// What the string says. Ids are the IAB's: purposes 1-24, special features 1-12, vendors 1-65535.
struct TcModel {
    int version = 2;
    // Deciseconds since 1970-01-01 UTC.
    std::int64_t created = 0;
    std::int64_t lastUpdated = 0;
    int cmpId = 0;
    int cmpVersion = 0;
    int consentScreen = 1;
    // Two upper-case letters A-Z.
    std::string consentLanguage = "EN";
    int vendorListVersion = 0;
    int policyVersion = 0;
    bool isServiceSpecific = true;
    bool useNonStandardTexts = false;
    std::set<int> specialFeatureOptIns;
    std::set<int> purposeConsents;
    std::set<int> purposeLegitimateInterests;
    bool purposeOneTreatment = false;
    std::string publisherCountry = "AA";
    std::set<int> vendorConsents;
    std::set<int> vendorLegitimateInterests;
    std::set<int> disclosedVendors;

    bool operator==(const TcModel&) const = default;
};

// Why a string did not decode, or a model did not encode.
struct TcError {
    std::string message;
};

class TcString {
public:
    TcString() = delete;

    // The bit offsets of the core segment's fixed fields, as the framework lays them out.
    static constexpr int kVersionOffset = 0;
    static constexpr int kCreatedOffset = 6;
    static constexpr int kLastUpdatedOffset = 42;
    static constexpr int kCmpIdOffset = 78;
    static constexpr int kCmpVersionOffset = 90;
    static constexpr int kConsentScreenOffset = 102;
    static constexpr int kConsentLanguageOffset = 108;
    static constexpr int kVendorListVersionOffset = 120;
    static constexpr int kPolicyVersionOffset = 132;
    static constexpr int kIsServiceSpecificOffset = 138;
    static constexpr int kUseNonStandardTextsOffset = 139;
    static constexpr int kSpecialFeatureOptInsOffset = 140;
    static constexpr int kPurposeConsentsOffset = 152;
    static constexpr int kPurposeLegitimateInterestsOffset = 176;
    static constexpr int kPurposeOneTreatmentOffset = 200;
    static constexpr int kPublisherCountryOffset = 201;
    static constexpr int kVendorConsentsOffset = 213;

    // A model out of range (an id outside its field, a letter that is not A-Z, a number too wide for its
    // field) is an error rather than a string that reads back differently.
    static std::variant<std::string, TcError> Encode(const TcModel& model);
    static std::variant<TcModel, TcError> Decode(std::string_view text);

    // base64url without padding, as both segments use it. DecodeBase64Url refuses '=', other alphabets
    // and a length of 1 modulo 4.
    static std::string EncodeBase64Url(const std::string& bytes);
    static std::variant<std::string, TcError> DecodeBase64Url(std::string_view text);
};

}  // namespace Sdks::Consent
