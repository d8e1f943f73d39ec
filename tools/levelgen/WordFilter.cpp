/*
 * Takes a raw line through decoding, shape rules, upper-casing and folding to a string of letter
 * indices, stopping at the first rule that rejects it. The order matters: capitals are judged
 * before upper-casing wipes them out, and letters are counted after it, because it can lengthen a
 * word. The names reader uses the same decoder and shape test, so its entries match the text the
 * filter looks up. Each filter reuses one converter, buffer and string from line to line, so an
 * instance must not be used by two threads at once.
 */
#include "tools/levelgen/WordFilter.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <stdexcept>

namespace LevelGen {

// Each line raises `lines` and one verdict counter, so the verdict counters add up to `lines`.
void FilterCounts::Add(LineVerdict verdict) {
    ++lines;
    switch (verdict) {
        case LineVerdict::Kept:
            ++kept;
            break;
        case LineVerdict::Empty:
            ++empty;
            break;
        case LineVerdict::TooLong:
            ++tooLong;
            break;
        case LineVerdict::Undecodable:
            ++undecodable;
            break;
        case LineVerdict::AllCaps:
            ++allCaps;
            break;
        case LineVerdict::Capitalised:
            ++capitalised;
            break;
        case LineVerdict::Name:
            ++names;
            break;
        case LineVerdict::OutsideAlphabet:
            ++outsideAlphabet;
            break;
        case LineVerdict::Length:
            ++length;
            break;
    }
}

namespace {

// Decodes and normalises lines; shared by the filter and the names reader.
class LineDecoder {
public:
    explicit LineDecoder(Encoding encoding) {
        UErrorCode status = U_ZERO_ERROR;
        converter_ = ucnv_open(encoding == Encoding::Utf8 ? "UTF-8" : "ISO-8859-1", &status);
        if (U_FAILURE(status)) throw std::runtime_error("ICU cannot open the word list's converter");
        // By default ICU replaces bad bytes with a substitute character; the stop callback makes
        // them an error, which Decode needs to reject the line. A failure here stays in `status`,
        // so the check after the normaliser covers both calls.
        ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        nfc_ = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status)) {
            // The destructor does not run when the constructor throws, so the converter is closed
            // by hand.
            ucnv_close(converter_);
            throw std::runtime_error("ICU cannot open the NFC normaliser");
        }
    }
    ~LineDecoder() { ucnv_close(converter_); }
    // A copy would close the same converter twice.
    LineDecoder(const LineDecoder&) = delete;
    LineDecoder& operator=(const LineDecoder&) = delete;

    // False when a byte sequence is not valid in the encoding. Lines are at most kMaxLineBytes, and
    // no encoding here makes more UTF-16 units than bytes.
    bool Decode(std::string_view line, icu::UnicodeString& out) {
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t length =
            ucnv_toUChars(converter_, buffer_.data(), static_cast<std::int32_t>(buffer_.size()), line.data(),
                          static_cast<std::int32_t>(line.size()), &status);
        // This status is a warning, not a failure: the text filled the buffer and left no room for
        // the terminator.
        if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return false;
        out.setTo(buffer_.data(), length);
        UErrorCode normalStatus = U_ZERO_ERROR;
        // Text already in NFC skips the second string.
        if (!nfc_->isNormalized(out, normalStatus)) {
            normalStatus = U_ZERO_ERROR;
            icu::UnicodeString normal = nfc_->normalize(out, normalStatus);
            if (U_FAILURE(normalStatus)) return false;
            out = normal;
        }
        return true;
    }

private:
    UConverter* converter_ = nullptr;
    const icu::Normalizer2* nfc_ = nullptr;
    // The spare units leave room for the terminator after a line of full length.
    std::array<UChar, WordFilter::kMaxLineBytes + 8> buffer_{};
};

struct Shape {
    bool capitalised = false;
    bool allCaps = false;
};

// Characters without case count on neither side. All-capital takes two capitals and no small
// letter, so a lone "A" is capitalised only, while "NASA" is both.
Shape ShapeOf(const icu::UnicodeString& text) {
    int upper = 0;
    int lower = 0;
    bool firstUpper = false;
    for (std::int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        bool isUpper = u_isupper(c) || u_istitle(c);
        if (i == 0) firstUpper = isUpper;
        if (isUpper) ++upper;
        if (u_islower(c)) ++lower;
        i = text.moveIndex32(i, 1);
    }
    return {firstUpper, upper >= 2 && lower == 0};
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

struct WordFilter::Impl {
    Impl(const LanguageConfig& config, const std::unordered_set<std::string>* names)
        : config(config), names(names), decoder(config.encoding), locale(config.icuLocale.c_str()) {}

    // Held by reference, not copied.
    const LanguageConfig& config;
    const std::unordered_set<std::string>* names;
    LineDecoder decoder;
    icu::Locale locale;
    icu::UnicodeString text;
};

WordFilter::WordFilter(const LanguageConfig& config, const std::unordered_set<std::string>* names)
    : impl_(std::make_unique<Impl>(config, names)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
WordFilter::~WordFilter() = default;

// `word` is meaningful only on Kept: "don't" is rejected with the indices of D, O and N already in
// it.
LineVerdict WordFilter::Filter(std::string_view line, std::string& word) {
    word.clear();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return LineVerdict::Empty;
    // Must come before Decode, whose buffer is sized for this limit.
    if (line.size() > kMaxLineBytes) return LineVerdict::TooLong;
    icu::UnicodeString& text = impl_->text;
    if (!impl_->decoder.Decode(line, text)) return LineVerdict::Undecodable;

    Shape shape = ShapeOf(text);
    // Tested before `capitalised`, which is also true for "BMW"; otherwise a language that keeps
    // capitalised words would let it through.
    if (shape.allCaps) return LineVerdict::AllCaps;
    if (shape.capitalised) {
        if (impl_->config.nounRule == NounRule::DropCapitalised) return LineVerdict::Capitalised;
        if (impl_->names && impl_->names->count(ToUtf8(text))) return LineVerdict::Name;
    }

    // The locale decides the result: Turkish i becomes İ, and German ß becomes SS, so "Fuß" counts
    // as four letters.
    text.toUpper(impl_->locale);
    const Alphabet& alphabet = impl_->config.alphabet;
    auto appendLetter = [&](UChar32 c) {
        int index = alphabet.IndexOf(static_cast<char32_t>(c));
        if (index < 0) return false;
        word.push_back(static_cast<char>(index));
        return true;
    };
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        UChar32 c = text.char32At(i);
        // Fold keys are met in upper case only: é arrives here as É. Replacements go straight to
        // the alphabet and are not folded again.
        auto folded = impl_->config.fold.find(static_cast<char32_t>(c));
        if (folded != impl_->config.fold.end()) {
            for (char32_t replacement : folded->second) {
                if (!appendLetter(static_cast<UChar32>(replacement))) return LineVerdict::OutsideAlphabet;
            }
        } else if (!appendLetter(c)) {
            return LineVerdict::OutsideAlphabet;
        }
        // Checked per character, so a word that passes ten letters is reported as Length even if a
        // foreign character follows.
        if (word.size() > kMaxLetters) return LineVerdict::Length;
    }
    if (word.size() < kMinLetters) return LineVerdict::Length;
    return LineVerdict::Kept;
}

std::unordered_set<std::string> WordFilter::CapitalisedEntries(std::string_view fileBytes,
                                                               Encoding encoding) {
    std::unordered_set<std::string> names;
    LineDecoder decoder(encoding);
    icu::UnicodeString text;
    ForEachLine(fileBytes, [&](std::string_view line) {
        // Lines that cannot be read are skipped without being counted.
        if (line.empty() || line.size() > kMaxLineBytes || !decoder.Decode(line, text)) return;
        Shape shape = ShapeOf(text);
        if (shape.capitalised && !shape.allCaps) names.insert(ToUtf8(text));
    });
    return names;
}

}  // namespace LevelGen
