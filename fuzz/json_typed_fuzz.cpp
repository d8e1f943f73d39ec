// Arbitrary bytes read as the all-kinds record: the reader returns a record or none, or throws one of the
// codec's clean errors, never reads past the text; from valid UTF-8 every text it reads is valid UTF-8; what
// it read writes without error, and a write-read-write cycle repeats its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonUnsafeConverter.h"
#include "sdk/testing/JsonAllKindsRecord.h"

namespace {

using Zorv::Ostrel::Tools::JsonAllKindsRecord;
using Zorv::Ostrel::Tools::OstrelJson;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The writer gives "-0" only for a real negative zero, which reads back as the integer 0.
bool HasNegativeZero(std::string_view written) {
    for (std::size_t at = written.find("-0"); at != std::string_view::npos; at = written.find("-0", at + 1)) {
        const char next = at + 2 < written.size() ? written[at + 2] : ',';
        if (next == ',' || next == ']' || next == '}') return true;
    }
    return false;
}

bool HasNonFiniteWord(std::string_view written) {
    for (std::string_view word : {std::string_view("NaN"), std::string_view("Infinity")}) {
        for (std::size_t at = written.find(word); at != std::string_view::npos;
             at = written.find(word, at + 1)) {
            const char before = at > 0 ? written[at - 1] : ',';
            if (before == ':' || before == ',' || before == '[' || before == '-') return true;
        }
    }
    return false;
}

bool Valid(std::string_view text) { return System::Text::IsValidUtf8(text); }

// Every text the record holds: its own, its parts', its nodes' and its maps' keys.
bool TextsAreValidUtf8(const JsonAllKindsRecord& record) {
    bool valid = Valid(record.text) && (!record.optionalText || Valid(*record.optionalText)) &&
                 Valid(record.part.label) && Valid(std::get<1>(record.triple)) &&
                 (!record.node || Valid(record.node->name));
    for (const std::string& word : record.words) valid = valid && Valid(word);
    for (const auto& part : record.parts) valid = valid && Valid(part.label);
    for (const auto& [key, count] : record.counts) valid = valid && Valid(key);
    for (const auto& [key, value] : record.sorted) valid = valid && Valid(key);
    for (const std::string& tag : record.tags) valid = valid && Valid(tag);
    for (const std::string& item : record.queue) valid = valid && Valid(item);
    for (const auto& node : record.nodes) valid = valid && (!node || Valid(node->name));
    return valid;
}

std::shared_ptr<JsonAllKindsRecord> Read(std::string_view text) {
    return OstrelJson::Deserialize<std::shared_ptr<JsonAllKindsRecord>>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A heap copy of exactly the input's length, so a read past the text is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<JsonAllKindsRecord> record;
    try {
        record = Read(std::string_view(text.data(), text.size()));
    } catch (const System::FormatException&) {
        return 0;
    } catch (const System::InvalidCastException&) {
        return 0;
    } catch (const System::IndexOutOfRangeException&) {
        return 0;
    } catch (const System::NotSupportedException& error) {
        Require(error.Message() == "Only dictionaries with string keys are supported.");
        return 0;
    }
    if (!record) return 0;
    if (Valid(text)) Require(TextsAreValidUtf8(*record));
    const std::string first = OstrelJson::Serialize(record);
    // NaN and infinities are written as the words NaN and Infinity, which the tree reader does not take
    // back (the container holding one reads as none), so such a text starts no cycle.
    if (HasNonFiniteWord(first)) return 0;
    const std::shared_ptr<JsonAllKindsRecord> again = Read(first);
    Require(again != nullptr);
    const std::string second = OstrelJson::Serialize(again);
    Require(OstrelJson::Serialize(Read(second)) == second);
    // The first text also repeats unless invalid UTF-8 merged two map keys into U+FFFD, a real -0 became
    // the integer 0, or a 64-bit unsigned value beyond the signed range was written (the tree reader's
    // integers are signed).
    const bool bigUnsigned =
        record->uint64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (System::Text::IsValidUtf8(text) && !HasNegativeZero(first) && !bigUnsigned) Require(second == first);
    return 0;
}
