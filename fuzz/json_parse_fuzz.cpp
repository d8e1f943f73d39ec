// Arbitrary bytes through the lenient JSON reader: it returns a tree or throws FormatException, nothing
// else, never reads past the text; from valid UTF-8 every text it reads is valid UTF-8; the tree's written
// text reads back and then repeats itself, and prettified text uglifies back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Touches every getter on every node, so a conversion fault anywhere in the tree shows.
void Walk(const JsonObject& value) {
    (void)value.BoolValue();
    (void)value.IntValue();
    (void)value.LongValue();
    (void)value.FloatValue();
    (void)value.DoubleValue();
    if (value.Kind() == JsonObject::ValueKind::Array) {
        for (const JsonObject& item : *value.ArrayValue()) Walk(item);
    } else if (value.Kind() == JsonObject::ValueKind::Object) {
        for (const auto& [key, member] : *value.DictValue()) Walk(member);
    }
}

// Every text in the tree, keys and values, is valid UTF-8 (for a text read from valid UTF-8).
bool TextsAreValidUtf8(const JsonObject& value) {
    if (value.Kind() == JsonObject::ValueKind::Text) return System::Text::IsValidUtf8(*value.StringValue());
    if (value.Kind() == JsonObject::ValueKind::Array) {
        for (const JsonObject& item : *value.ArrayValue()) {
            if (!TextsAreValidUtf8(item)) return false;
        }
    } else if (value.Kind() == JsonObject::ValueKind::Object) {
        for (const auto& [key, member] : *value.DictValue()) {
            if (!System::Text::IsValidUtf8(key) || !TextsAreValidUtf8(member)) return false;
        }
    }
    return true;
}

// The writer gives "-0" only for a real negative zero (integers never, other reals carry digits).
bool HasNegativeZero(std::string_view written) {
    for (std::size_t at = written.find("-0"); at != std::string_view::npos; at = written.find("-0", at + 1)) {
        const char next = at + 2 < written.size() ? written[at + 2] : ',';
        if (next == ',' || next == ']' || next == '}') return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A heap copy of exactly the input's length, so a read past the text is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonObject tree;
    try {
        tree = OstrelJson::Deserialize(std::string_view(text.data(), text.size()));
    } catch (const System::FormatException&) {
        return 0;
    }
    Walk(tree);
    const bool validInput = System::Text::IsValidUtf8(text);
    if (validInput) Require(TextsAreValidUtf8(tree));
    // Writing never fails for a parsed tree (the reader already bounds the depth), and pretty text
    // of it comes back to the compact text.
    const std::string written = OstrelJson::Serialize(tree);
    Require(OstrelJson::Uglify(OstrelJson::Prettify(written)) == written);
    Require(OstrelJson::Serialize(tree, true) == OstrelJson::Prettify(written));
    const bool container =
        tree.Kind() == JsonObject::ValueKind::Array || tree.Kind() == JsonObject::ValueKind::Object;
    if (!container) return 0;
    // Compact text of a parsed tree is well-formed: it reads back without error, and from then on a
    // write-read cycle repeats its text. Only valid UTF-8 input keeps the first text too: invalid bytes
    // are written as U+FFFD, which can merge two keys that differed only in them, and a real -0 is
    // written "-0", which reads back as the integer 0.
    Require(tree.ToString() == written);
    const std::string second = OstrelJson::Serialize(OstrelJson::Deserialize(written));
    Require(OstrelJson::Serialize(OstrelJson::Deserialize(second)) == second);
    if (validInput && !HasNegativeZero(written)) Require(second == written);
    return 0;
}
