/*
 * Checks the consent string codec from both ends: an encoded sample is read back bit by bit, whole
 * models go through Encode and Decode, and bad input must come back as an error. Most cases start
 * from Sample, change a little and pass through Encoded. Bits then reads one segment with its own
 * bit arithmetic, so a layout mistake that Encode and Decode had in common would still show. Bits
 * depends on DecodeBase64Url, which the last test checks against literal strings.
 */
#include "sdks/consent/TcString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace Sdks::Consent {
namespace {

// The vendor ids are picked for their encoding: 755 and 1002 are two lone ids, while 1001 and 1002
// in the disclosed set form one run. The offsets test expects these exact numbers, so a change
// here has to be made there too.
TcModel Sample() {
    TcModel model;
    model.created = 17'731'995'670LL;
    model.lastUpdated = 17'731'996'000LL;
    model.cmpId = 300;
    model.cmpVersion = 7;
    model.consentScreen = 1;
    model.consentLanguage = "EN";
    model.vendorListVersion = 48;
    model.policyVersion = 4;
    model.isServiceSpecific = true;
    model.useNonStandardTexts = false;
    model.specialFeatureOptIns = {2};
    model.purposeConsents = {1, 3, 11};
    model.purposeOneTreatment = false;
    model.publisherCountry = "DE";
    model.vendorConsents = {755, 1002};
    model.disclosedVendors = {755, 1001, 1002};
    return model;
}

// A model that does not encode is recorded as a failure and gives an empty string, so the calling
// test goes on without std::get throwing.
std::string Encoded(const TcModel& model) {
    std::variant<std::string, TcError> text = TcString::Encode(model);
    if (auto* error = std::get_if<TcError>(&text)) ADD_FAILURE() << error->message;
    return std::get_if<std::string>(&text) ? std::get<std::string>(text) : std::string();
}

// The segment's bytes as bits, MSB first, to read fields at their framework offsets.
class Bits {
public:
    explicit Bits(std::string_view segment) {
        std::variant<std::string, TcError> bytes = TcString::DecodeBase64Url(segment);
        // A constructor cannot use the ASSERT macros, which return from the function. If decoding
        // fails, _bytes stays empty and later reads report that they are past the end.
        EXPECT_TRUE(std::holds_alternative<std::string>(bytes));
        if (auto* text = std::get_if<std::string>(&bytes)) _bytes = *text;
    }
    // Shifts the bits in from the right, so the first one read ends up highest: the bits 000010
    // give 2. Widths up to 64 fit the result.
    std::uint64_t At(std::size_t offset, int width) const {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const std::size_t bit = offset + static_cast<std::size_t>(i);
            if (bit / 8 >= _bytes.size()) {
                ADD_FAILURE() << "bit " << bit << " is past the end";
                return value;
            }
            // Bit 10, for example, is in byte 1 and is moved down by 7 - 2 = 5 places.
            value = (value << 1) | ((static_cast<unsigned char>(_bytes[bit / 8]) >> (7 - bit % 8)) & 1u);
        }
        return value;
    }
    // Character n - 1 stands for id n, so a set of {1, 3} over four ids reads "1010".
    std::string Flags(std::size_t offset, int width) const {
        std::string flags;
        for (int i = 0; i < width; ++i) flags += At(offset + static_cast<std::size_t>(i), 1) ? '1' : '0';
        return flags;
    }
    std::size_t Size() const { return _bytes.size() * 8; }

private:
    std::string _bytes;
};

TEST(TcStringTest, CoreFieldsSitAtTheirOffsets) {
    const std::string text = Encoded(Sample());
    const std::size_t dot = text.find('.');
    // Must stop the test here: npos + 1 wraps to 0, and the core would then be read as the
    // disclosed segment below.
    ASSERT_NE(dot, std::string::npos);
    EXPECT_EQ(text.find('='), std::string::npos) << "no padding";
    const Bits core(std::string_view(text).substr(0, dot));

    EXPECT_EQ(core.At(TcString::kVersionOffset, 6), 2u);
    EXPECT_EQ(core.At(TcString::kCreatedOffset, 36), 17'731'995'670ULL);
    EXPECT_EQ(core.At(TcString::kLastUpdatedOffset, 36), 17'731'996'000ULL);
    EXPECT_EQ(core.At(TcString::kCmpIdOffset, 12), 300u);
    EXPECT_EQ(core.At(TcString::kCmpVersionOffset, 12), 7u);
    EXPECT_EQ(core.At(TcString::kConsentScreenOffset, 6), 1u);
    // Letters are stored as six-bit distances from 'A', so "EN" is 4 and then 13.
    EXPECT_EQ(core.At(TcString::kConsentLanguageOffset, 6), static_cast<std::uint64_t>('E' - 'A'));
    EXPECT_EQ(core.At(TcString::kConsentLanguageOffset + 6, 6), static_cast<std::uint64_t>('N' - 'A'));
    EXPECT_EQ(core.At(TcString::kVendorListVersionOffset, 12), 48u);
    EXPECT_EQ(core.At(TcString::kPolicyVersionOffset, 6), 4u);
    EXPECT_EQ(core.At(TcString::kIsServiceSpecificOffset, 1), 1u);
    EXPECT_EQ(core.At(TcString::kUseNonStandardTextsOffset, 1), 0u);
    EXPECT_EQ(core.Flags(TcString::kSpecialFeatureOptInsOffset, 12), "010000000000");
    EXPECT_EQ(core.Flags(TcString::kPurposeConsentsOffset, 24), "101000000010000000000000");
    EXPECT_EQ(core.Flags(TcString::kPurposeLegitimateInterestsOffset, 24), std::string(24, '0'));
    EXPECT_EQ(core.At(TcString::kPurposeOneTreatmentOffset, 1), 0u);
    EXPECT_EQ(core.At(TcString::kPublisherCountryOffset, 6), static_cast<std::uint64_t>('D' - 'A'));
    EXPECT_EQ(core.At(TcString::kPublisherCountryOffset + 6, 6), static_cast<std::uint64_t>('E' - 'A'));

    // Vendor consents: highest id 1002, then two single-id ranges (shorter than 1002 bits).
    std::size_t at = TcString::kVendorConsentsOffset;
    EXPECT_EQ(core.At(at, 16), 1002u);
    EXPECT_EQ(core.At(at + 16, 1), 1u) << "range encoding";
    EXPECT_EQ(core.At(at + 17, 12), 2u);
    EXPECT_EQ(core.At(at + 29, 1), 0u);
    EXPECT_EQ(core.At(at + 30, 16), 755u);
    EXPECT_EQ(core.At(at + 46, 1), 0u);
    EXPECT_EQ(core.At(at + 47, 16), 1002u);
    // The section took 16 bits of highest id, 1 of encoding flag, 12 of entry count and twice 17
    // for a flag and an id: 63. A bit field would have needed 1002 bits after the flag.
    at += 63;
    // Legitimate interests: none, as an empty bit field; then no publisher restrictions.
    EXPECT_EQ(core.At(at, 16), 0u);
    EXPECT_EQ(core.At(at + 16, 1), 0u);
    EXPECT_EQ(core.At(at + 17, 12), 0u);
    // Together the two bounds let the segment end at most eight bits after the last field. Here
    // the fields end at bit 276 + 29 = 305, which fits in 39 bytes, or 312 bits.
    EXPECT_LT(at + 29, core.Size() + 1);
    EXPECT_GE(at + 29 + 8, core.Size()) << "nothing but padding follows";

    const Bits disclosed(std::string_view(text).substr(dot + 1));
    // The three type bits push the vendor section to bit 3, so its entries begin at 3 + 16 + 1 +
    // 12 = 32. The lone 755 takes 17 bits, which puts the range entry at 49.
    EXPECT_EQ(disclosed.At(0, 3), 1u) << "segment type: disclosed vendors";
    EXPECT_EQ(disclosed.At(3, 16), 1002u);
    EXPECT_EQ(disclosed.At(19, 1), 1u);
    EXPECT_EQ(disclosed.At(20, 12), 2u);
    EXPECT_EQ(disclosed.At(32, 1), 0u);
    EXPECT_EQ(disclosed.At(33, 16), 755u);
    EXPECT_EQ(disclosed.At(49, 1), 1u) << "1001-1002 is one range";
    EXPECT_EQ(disclosed.At(50, 16), 1001u);
    EXPECT_EQ(disclosed.At(66, 16), 1002u);
}

TEST(TcStringTest, DenseVendorsUseABitField) {
    TcModel model = Sample();
    // Five lone ids as ranges would cost 12 + 5 * 17 = 97 bits, against nine for a bit field that
    // ends at the highest id.
    model.vendorConsents = {1, 3, 5, 7, 9};
    const std::string text = Encoded(model);
    const Bits core(std::string_view(text).substr(0, text.find('.')));
    EXPECT_EQ(core.At(TcString::kVendorConsentsOffset, 16), 9u);
    EXPECT_EQ(core.At(TcString::kVendorConsentsOffset + 16, 1), 0u);
    EXPECT_EQ(core.Flags(TcString::kVendorConsentsOffset + 17, 9), "101010101");
}

TEST(TcStringTest, ModelsRoundTrip) {
    // The default model has zero times and no ids at all, so empty sets and zeros must survive the
    // trip too.
    TcModel empty;
    TcModel full = Sample();
    for (int id = 1; id <= 24; ++id) full.purposeConsents.insert(id);
    for (int id = 1; id <= 12; ++id) full.specialFeatureOptIns.insert(id);
    full.purposeLegitimateInterests = {2, 7};
    full.vendorLegitimateInterests = {4, 65535};
    full.purposeOneTreatment = true;
    full.useNonStandardTexts = true;
    full.isServiceSpecific = false;
    // Joins a run of 301 ids to the lone 755 and 1002, so single and range entries have to mix in
    // one section.
    for (int id = 100; id <= 400; ++id) full.vendorConsents.insert(id);
    TcModel edges = Sample();
    // The largest value 36 bits can hold. It is also later than lastUpdated, so this case passes
    // only while the codec sets no order between the two times.
    edges.created = (std::int64_t{1} << 36) - 1;
    edges.cmpId = 4095;
    edges.consentLanguage = "ZZ";
    edges.publisherCountry = "AA";
    edges.vendorConsents = {1, 65535};
    for (const TcModel& model : {empty, Sample(), full, edges}) {
        std::variant<TcModel, TcError> back = TcString::Decode(Encoded(model));
        // The message is evaluated only when the assertion fails, so std::get<TcError> is not
        // reached on a decoded model, where it would throw.
        ASSERT_TRUE(std::holds_alternative<TcModel>(back)) << std::get<TcError>(back).message;
        EXPECT_EQ(std::get<TcModel>(back), model);
    }
}

TEST(TcStringTest, OutOfRangeModelsDoNotEncode) {
    struct Case {
        const char* what;
        void (*change)(TcModel&);
    };
    // Each case spoils one field of a valid sample, so an error can be put down to that field. The
    // numbers sit just outside their ranges, such as 4096 for twelve bits and 64 for six.
    const Case cases[] = {
        {"purpose 25", [](TcModel& m) { m.purposeConsents.insert(25); }},
        {"purpose 0", [](TcModel& m) { m.purposeConsents.insert(0); }},
        {"special feature 13", [](TcModel& m) { m.specialFeatureOptIns.insert(13); }},
        {"vendor 65536", [](TcModel& m) { m.vendorConsents.insert(65536); }},
        {"CMP id 4096", [](TcModel& m) { m.cmpId = 4096; }},
        {"policy 64", [](TcModel& m) { m.policyVersion = 64; }},
        {"negative time", [](TcModel& m) { m.created = -1; }},
        {"lower-case language", [](TcModel& m) { m.consentLanguage = "en"; }},
        {"three-letter country", [](TcModel& m) { m.publisherCountry = "DEU"; }},
    };
    for (const Case& test : cases) {
        TcModel model = Sample();
        test.change(model);
        EXPECT_TRUE(std::holds_alternative<TcError>(TcString::Encode(model))) << test.what;
    }
}

TEST(TcStringTest, MalformedStringsAreRefused) {
    const std::string good = Encoded(Sample());
    const std::string core = good.substr(0, good.find('.'));
    // Version 1 in the first six bits.
    const std::string versionOne = "B" + core.substr(1);
    // A core segment alone does decode, as the next test shows, so core + "." is refused for its
    // empty second segment. Twenty characters hold 120 bits and stop where the vendor list version
    // would start. A core in second place starts with the bits 000, not the disclosed-vendors type
    // 1, and the case after it repeats the disclosed segment.
    const std::string cases[] = {
        "",
        ".",
        core + ".",
        "." + core,
        core + "..x",
        good + "=",
        core + "+",
        "C",
        "CAAAA",
        core.substr(0, 20),
        versionOne,
        core + "." + core,
        good + "." + good.substr(good.find('.') + 1),
        std::string(1000, 'A'),
        "COvFyGBOvFyGBAbAAAENAPCAAOAAAAAAAAAAAAAAAAAAAAAA\x01",
    };
    for (const std::string& text : cases) {
        EXPECT_TRUE(std::holds_alternative<TcError>(TcString::Decode(text))) << text;
    }
}

// A model keeps its vendors in a std::set, sorted and without duplicates, so entries that are out
// of order or overlap have to be written by hand.
TEST(TcStringTest, RangesOutOfOrderOrAboveTheirMaximumAreRefused) {
    // A hand-made core segment whose vendor section is given as bits.
    const auto withVendorBits = [](const std::string& vendorBits) {
        // Holds one character per bit, which lets fields of any width be appended without tracking
        // byte borders.
        std::string bits;
        const auto put = [&bits](std::uint64_t value, int width) {
            for (int bit = width - 1; bit >= 0; --bit) bits += ((value >> bit) & 1u) ? '1' : '0';
        };
        // These fields add up to 213 bits, so the vendor bits begin at kVendorConsentsOffset. A
        // width changed here would shift everything after it.
        put(2, 6);
        put(1, 36);
        put(1, 36);
        put(300, 12);
        put(1, 12);
        put(1, 6);
        put(4, 6);
        put(13, 6);
        put(48, 12);
        put(4, 6);
        put(1, 1);
        put(0, 1);
        put(0, 12);
        put(0, 24);
        put(0, 24);
        put(0, 1);
        put(0, 12);
        bits += vendorBits;
        // Closes the core with an empty legitimate-interest section and a count of zero publisher
        // restrictions.
        put(0, 16);
        put(0, 1);
        put(0, 12);
        // Rounds up to whole bytes; the bits left over stay zero as padding.
        std::string bytes((bits.size() + 7) / 8, '\0');
        for (std::size_t i = 0; i < bits.size(); ++i) {
            if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
        }
        return TcString::EncodeBase64Url(bytes);
    };
    const auto range = [](int maxId, std::initializer_list<std::pair<int, int>> entries) {
        std::string bits;
        const auto put = [&bits](std::uint64_t value, int width) {
            for (int bit = width - 1; bit >= 0; --bit) bits += ((value >> bit) & 1u) ? '1' : '0';
        };
        put(static_cast<std::uint64_t>(maxId), 16);
        put(1, 1);
        put(entries.size(), 12);
        for (const auto& [first, last] : entries) {
            // The flag says whether a last id follows: {2, 2} is written as one id in 17 bits, {5,
            // 9} as both ends in 33.
            put(first != last, 1);
            put(static_cast<std::uint64_t>(first), 16);
            if (first != last) put(static_cast<std::uint64_t>(last), 16);
        }
        return bits;
    };
    const std::variant<TcModel, TcError> fine = TcString::Decode(withVendorBits(range(20, {{2, 2}, {5, 9}})));
    ASSERT_TRUE(std::holds_alternative<TcModel>(fine)) << std::get<TcError>(fine).message;
    // The stated maximum of 20 is only an upper bound; it need not be one of the ids.
    EXPECT_EQ(std::get<TcModel>(fine).vendorConsents, (std::set<int>{2, 5, 6, 7, 8, 9}));
    // In turn: entries in falling order, two ranges that share id 9, a range that ends before it
    // starts, an end above the maximum of 8, and id 0.
    for (const std::string& bits : {range(20, {{5, 9}, {2, 2}}), range(20, {{5, 9}, {9, 12}}),
                                    range(20, {{9, 5}}), range(8, {{5, 9}}), range(20, {{0, 0}})}) {
        EXPECT_TRUE(std::holds_alternative<TcError>(TcString::Decode(withVendorBits(bits)))) << bits;
    }
}

TEST(TcStringTest, Base64UrlHasNoPaddingAndItsOwnAlphabet) {
    EXPECT_EQ(TcString::EncodeBase64Url(""), "");
    // 0xfb is 11111011, cut into 111110 (62, '-') and 11 filled up to 110000 (48, 'w').
    EXPECT_EQ(TcString::EncodeBase64Url("\xfb"), "-w");
    EXPECT_EQ(TcString::EncodeBase64Url("\xff\xff"), "__8");
    EXPECT_EQ(TcString::EncodeBase64Url("abc"), "YWJj");
    EXPECT_EQ(std::get<std::string>(TcString::DecodeBase64Url("__8")), "\xff\xff");
    // Covers the padding sign, the two characters of the standard alphabet that differ, and
    // lengths 1 and 5. One leftover character carries six bits, too few for a byte.
    for (const char* bad : {"YWJ=", "YW+j", "YW/j", "Y", "YWJjZ"}) {
        EXPECT_TRUE(std::holds_alternative<TcError>(TcString::DecodeBase64Url(bad))) << bad;
    }
}

}  // namespace
}  // namespace Sdks::Consent
