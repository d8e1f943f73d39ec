/*
 * Turns a TcModel into its text form and back. The text is a core segment and a disclosed-vendors
 * segment, each packed as bits with the highest first, written as base64url without padding and
 * joined by a dot. BitWriter and BitReader mirror each other, so EncodeCore and DecodeCore must
 * keep the same fields, widths and order; one difference shifts everything after it. Problems are
 * thrown as EncodeFailure or DecodeFailure inside, and Encode and Decode turn them into a TcError,
 * so neither type reaches a caller.
 */
#include "sdks/consent/TcString.h"

#include <array>
#include <utility>
#include <vector>

namespace Sdks::Consent {
namespace {

constexpr int kSegmentTypeDisclosedVendors = 1;
// The largest id a 16-bit field can hold.
constexpr int kMaxVendorId = 0xFFFF;
// A character's position is its 6-bit value; AlphabetIndex computes the inverse, so the two must
// change together.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

struct EncodeFailure {
    std::string message;
};

class BitWriter {
public:
    // Refuses a value that is too wide instead of cutting it: in 12 bits 4095 passes, while 4096
    // >> 12 is 1 and throws. The width test comes first because shifting a 64-bit value by 64 is
    // undefined.
    void Write(std::uint64_t value, int width, std::string_view field) {
        if (width < 64 && value >> width != 0) {
            throw EncodeFailure{std::string(field) + " does not fit in " + std::to_string(width) + " bits"};
        }
        for (int bit = width - 1; bit >= 0; --bit) _bits.push_back(((value >> bit) & 1u) != 0);
    }
    void WriteBool(bool value) { _bits.push_back(value); }
    // One bit per id from 1 to `width`, id 1 first.
    void WriteIdBits(const std::set<int>& ids, int width, std::string_view field) {
        // Checked up front because the loop below only visits ids 1 to width and would silently
        // leave out any other.
        for (int id : ids) {
            if (id < 1 || id > width)
                throw EncodeFailure{std::string(field) + " holds id " + std::to_string(id)};
        }
        for (int id = 1; id <= width; ++id) _bits.push_back(ids.count(id) != 0);
    }
    // Each letter takes 6 bits counted from A = 0, so "EN" is written as 4 and 13.
    void WriteLetters(const std::string& letters, std::string_view field) {
        if (letters.size() != 2) throw EncodeFailure{std::string(field) + " is not two letters"};
        for (char letter : letters) {
            if (letter < 'A' || letter > 'Z') throw EncodeFailure{std::string(field) + " is not A-Z"};
            Write(static_cast<std::uint64_t>(letter - 'A'), 6, field);
        }
    }
    // The framework's vendor section: the highest id, then a bit field or a list of ranges, whichever is
    // shorter (the bit field on a tie).
    void WriteVendors(const std::set<int>& ids, std::string_view field) {
        for (int id : ids) {
            if (id < 1 || id > kMaxVendorId) {
                throw EncodeFailure{std::string(field) + " holds id " + std::to_string(id)};
            }
        }
        // The set is sorted, so its last element is the highest id. An empty set gives 0 and ends
        // as 17 zero bits: the id, the flag and no bit field.
        const int maxId = ids.empty() ? 0 : *ids.rbegin();
        std::vector<std::pair<int, int>> ranges;
        // Joins neighbouring ids into runs, relying on the set's rising order: {1, 2, 3, 700}
        // becomes 1-3 and 700-700.
        for (int id : ids) {
            if (!ranges.empty() && ranges.back().second + 1 == id) {
                ranges.back().second = id;
            } else {
                ranges.emplace_back(id, id);
            }
        }
        // Size of the range form: 12 bits for the count, then 17 for a single id (flag and id) or
        // 33 for a run (flag and two ids). The highest id and the form flag cost the same either
        // way and are left out. Runs 1-3 and 700 need 12 + 33 + 17 = 62 bits against 700 for the
        // bit field, so ranges win; with 7 in place of 700 the bit field does.
        std::size_t rangeBits = 12;
        for (const auto& [first, last] : ranges) rangeBits += first == last ? 17 : 33;
        Write(static_cast<std::uint64_t>(maxId), 16, field);
        // The count is written in 12 bits, so ranges are open only to 4095 entries or fewer.
        if (ranges.size() <= 0xFFF && rangeBits < static_cast<std::size_t>(maxId)) {
            WriteBool(true);
            Write(ranges.size(), 12, field);
            for (const auto& [first, last] : ranges) {
                WriteBool(first != last);
                Write(static_cast<std::uint64_t>(first), 16, field);
                if (first != last) Write(static_cast<std::uint64_t>(last), 16, field);
            }
        } else {
            WriteBool(false);
            WriteIdBits(ids, maxId, field);
        }
    }

    // Rounds up to whole bytes and leaves the spare low bits zero: 17 bits become 3 bytes, the
    // last with 7 bits of padding. Bit 9 lands in byte 1 under the mask 0x40.
    std::string Bytes() const {
        std::string bytes((_bits.size() + 7) / 8, '\0');
        for (std::size_t i = 0; i < _bits.size(); ++i) {
            if (_bits[i]) bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
        }
        return bytes;
    }

private:
    std::vector<bool> _bits;
};

struct DecodeFailure {
    std::string message;
};

// Walks one segment with a single cursor that each read moves on. It keeps a reference, so the
// bytes must outlive the reader.
class BitReader {
public:
    explicit BitReader(const std::string& bytes) : _bytes(bytes) {}

    std::uint64_t Read(int width, std::string_view field) {
        // Tested before anything is read, so a truncated string becomes a DecodeFailure instead of
        // an access past the end.
        if (_position + static_cast<std::size_t>(width) > _bytes.size() * 8) {
            throw DecodeFailure{"the string ends inside " + std::string(field)};
        }
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i, ++_position) {
            const auto byte = static_cast<unsigned char>(_bytes[_position / 8]);
            value = (value << 1) | ((byte >> (7 - _position % 8)) & 1u);
        }
        return value;
    }
    bool ReadBool(std::string_view field) { return Read(1, field) != 0; }
    // Enough for the fields read through it, the widest being 16 bits; the 36-bit time stamps go
    // through Read because they would not fit a 32-bit int.
    int ReadInt(int width, std::string_view field) { return static_cast<int>(Read(width, field)); }
    std::set<int> ReadIdBits(int width, std::string_view field) {
        std::set<int> ids;
        for (int id = 1; id <= width; ++id) {
            if (ReadBool(field)) ids.insert(id);
        }
        return ids;
    }
    std::string ReadLetters(std::string_view field) {
        std::string letters;
        for (int i = 0; i < 2; ++i) {
            const int letter = ReadInt(6, field);
            // Six bits can hold up to 63, but only 0 to 25 stand for a letter.
            if (letter > 25) throw DecodeFailure{std::string(field) + " holds a letter outside A-Z"};
            letters += static_cast<char>('A' + letter);
        }
        return letters;
    }
    // Counterpart of WriteVendors: the highest id, then the flag that picks ranges (set) or a bit
    // field as long as that id (clear).
    std::set<int> ReadVendors(std::string_view field) {
        const int maxId = ReadInt(16, field);
        if (!ReadBool(field)) return ReadIdBits(maxId, field);
        const int count = ReadInt(12, field);
        std::set<int> ids;
        // Starting at 0 makes the order check below refuse id 0 as well. After a range 2-4, one
        // starting at 4 is refused and one starting at 5 is accepted.
        int previousLast = 0;
        for (int entry = 0; entry < count; ++entry) {
            const bool isRange = ReadBool(field);
            const int first = ReadInt(16, field);
            const int last = isRange ? ReadInt(16, field) : first;
            // Ranges come in rising order without overlap; anything else is not a string we would write,
            // and refusing it keeps the work bounded by the id space.
            if (first <= previousLast || last < first || last > maxId) {
                throw DecodeFailure{std::string(field) +
                                    " holds a range out of order or above its highest id"};
            }
            for (int id = first; id <= last; ++id) ids.insert(id);
            previousLast = last;
        }
        return ids;
    }

private:
    const std::string& _bytes;
    std::size_t _position = 0;
};

// Returns -1 for anything outside the URL alphabet, which includes '+', '/' and the '=' padding of
// ordinary base64.
int AlphabetIndex(char character) {
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= 'a' && character <= 'z') return character - 'a' + 26;
    if (character >= '0' && character <= '9') return character - '0' + 52;
    if (character == '-') return 62;
    if (character == '_') return 63;
    return -1;
}

std::string EncodeCore(const TcModel& model) {
    BitWriter bits;
    bits.Write(static_cast<std::uint64_t>(model.version), 6, "version");
    // Negative numbers are caught before the casts to unsigned, which would turn them into huge
    // values and report them as too wide.
    if (model.created < 0 || model.lastUpdated < 0) throw EncodeFailure{"a time stamp is negative"};
    bits.Write(static_cast<std::uint64_t>(model.created), 36, "created");
    bits.Write(static_cast<std::uint64_t>(model.lastUpdated), 36, "last updated");
    if (model.cmpId < 0 || model.cmpVersion < 0 || model.consentScreen < 0 || model.vendorListVersion < 0 ||
        model.policyVersion < 0) {
        throw EncodeFailure{"a number is negative"};
    }
    bits.Write(static_cast<std::uint64_t>(model.cmpId), 12, "CMP id");
    bits.Write(static_cast<std::uint64_t>(model.cmpVersion), 12, "CMP version");
    bits.Write(static_cast<std::uint64_t>(model.consentScreen), 6, "consent screen");
    bits.WriteLetters(model.consentLanguage, "consent language");
    bits.Write(static_cast<std::uint64_t>(model.vendorListVersion), 12, "vendor list version");
    bits.Write(static_cast<std::uint64_t>(model.policyVersion), 6, "policy version");
    bits.WriteBool(model.isServiceSpecific);
    bits.WriteBool(model.useNonStandardTexts);
    bits.WriteIdBits(model.specialFeatureOptIns, 12, "special features");
    bits.WriteIdBits(model.purposeConsents, 24, "purpose consents");
    bits.WriteIdBits(model.purposeLegitimateInterests, 24, "purpose legitimate interests");
    bits.WriteBool(model.purposeOneTreatment);
    bits.WriteLetters(model.publisherCountry, "publisher country");
    bits.WriteVendors(model.vendorConsents, "vendor consents");
    bits.WriteVendors(model.vendorLegitimateInterests, "vendor legitimate interests");
    // A restriction count of zero, with no entries after it; DecodeCore accepts no other value.
    bits.Write(0, 12, "publisher restrictions");
    return TcString::EncodeBase64Url(bits.Bytes());
}

// Uses a writer of its own, so the segment starts on a fresh byte and can be decoded separately.
// The 3-bit type in front tells DecodeSegment what follows.
std::string EncodeDisclosed(const TcModel& model) {
    BitWriter bits;
    bits.Write(kSegmentTypeDisclosedVendors, 3, "segment type");
    bits.WriteVendors(model.disclosedVendors, "disclosed vendors");
    return TcString::EncodeBase64Url(bits.Bytes());
}

// Fills the model as it reads, so a failure part-way leaves it half filled; Decode then returns
// the error and drops it.
void DecodeCore(const std::string& bytes, TcModel& model) {
    BitReader bits(bytes);
    model.version = bits.ReadInt(6, "version");
    // Checked before the rest because the widths and order below are those of version 2.
    if (model.version != 2) throw DecodeFailure{"version " + std::to_string(model.version) + " is not 2"};
    model.created = static_cast<std::int64_t>(bits.Read(36, "created"));
    model.lastUpdated = static_cast<std::int64_t>(bits.Read(36, "last updated"));
    model.cmpId = bits.ReadInt(12, "CMP id");
    model.cmpVersion = bits.ReadInt(12, "CMP version");
    model.consentScreen = bits.ReadInt(6, "consent screen");
    model.consentLanguage = bits.ReadLetters("consent language");
    model.vendorListVersion = bits.ReadInt(12, "vendor list version");
    model.policyVersion = bits.ReadInt(6, "policy version");
    model.isServiceSpecific = bits.ReadBool("service specific");
    model.useNonStandardTexts = bits.ReadBool("non-standard texts");
    model.specialFeatureOptIns = bits.ReadIdBits(12, "special features");
    model.purposeConsents = bits.ReadIdBits(24, "purpose consents");
    model.purposeLegitimateInterests = bits.ReadIdBits(24, "purpose legitimate interests");
    model.purposeOneTreatment = bits.ReadBool("purpose one treatment");
    model.publisherCountry = bits.ReadLetters("publisher country");
    model.vendorConsents = bits.ReadVendors("vendor consents");
    model.vendorLegitimateInterests = bits.ReadVendors("vendor legitimate interests");
    // The platform never restricts by publisher; a string that does was not written by it.
    if (bits.ReadInt(12, "publisher restrictions") != 0) {
        throw DecodeFailure{"publisher restrictions are not supported"};
    }
}

// The flag belongs to the caller and lasts across segments, which is how a second
// disclosed-vendors segment is noticed.
void DecodeSegment(const std::string& bytes, TcModel& model, bool& sawDisclosed) {
    BitReader bits(bytes);
    const int type = bits.ReadInt(3, "segment type");
    if (type != kSegmentTypeDisclosedVendors) {
        throw DecodeFailure{"segment type " + std::to_string(type) + " is not supported"};
    }
    if (sawDisclosed) throw DecodeFailure{"the disclosed-vendors segment repeats"};
    sawDisclosed = true;
    model.disclosedVendors = bits.ReadVendors("disclosed vendors");
}

}  // namespace

// Three bytes become four characters; a rest of one or two bytes becomes two or three characters
// with no '=' added. The reserve is that length exactly: 4 bytes give (16 + 2) / 3 = 6.
std::string TcString::EncodeBase64Url(const std::string& bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char matter: where char is signed, a byte of 0x80 or more would
        // extend its sign over the bits of its neighbours.
        const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]))
                                        << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The bytes that are not there count as zero bits: a lone 0xFF gives the indices 63 and
        // 48, written "_w".
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        if (rest == 2) text += kAlphabet[(group >> 6) & 0x3F];
    }
    return text;
}

std::variant<std::string, TcError> TcString::DecodeBase64Url(std::string_view text) {
    // One character left over carries 6 bits, too few for a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1) return TcError{"the text has an impossible length for base64url"};
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t group = 0;
    int bits = 0;
    for (char character : text) {
        const int index = AlphabetIndex(character);
        if (index < 0) return TcError{"the text holds a character outside base64url"};
        // Old bits simply shift out of the top of group; at most 12 are still needed at any time.
        // For "_w" the value is 4080 with 12 bits, which yields the byte 255 and leaves 4 bits
        // that are dropped.
        group = (group << 6) | static_cast<std::uint32_t>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}

// Gives both segments or an error, never half a string.
std::variant<std::string, TcError> TcString::Encode(const TcModel& model) {
    try {
        return EncodeCore(model) + "." + EncodeDisclosed(model);
    } catch (const EncodeFailure& failure) {
        return TcError{failure.message};
    }
}

// The first segment has to be the core, and later ones are told apart by their type. A string
// without a disclosed-vendors segment is accepted and leaves that set as TcModel starts it.
std::variant<TcModel, TcError> TcString::Decode(std::string_view text) {
    if (text.empty()) return TcError{"the string is empty"};
    TcModel model;
    bool sawDisclosed = false;
    std::size_t start = 0;
    bool first = true;
    try {
        while (true) {
            const std::size_t dot = text.find('.', start);
            const std::string_view segment =
                text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
            // Also catches a leading, doubled or trailing dot; after a trailing one, start equals
            // the text's size, where substr still yields an empty view.
            if (segment.empty()) return TcError{"the string holds an empty segment"};
            std::variant<std::string, TcError> bytes = DecodeBase64Url(segment);
            if (auto* error = std::get_if<TcError>(&bytes)) return *error;
            if (first) {
                DecodeCore(std::get<std::string>(bytes), model);
                first = false;
            } else {
                DecodeSegment(std::get<std::string>(bytes), model, sawDisclosed);
            }
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
    } catch (const DecodeFailure& failure) {
        return TcError{failure.message};
    }
    return model;
}

}  // namespace Sdks::Consent
