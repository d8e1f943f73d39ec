/*
 * Round-trips one to four byte forms and feeds the decoder malformed input.
 */
#include "tools/levelgen/Utf8.h"

#include <gtest/gtest.h>

namespace LevelGen {
namespace {

TEST(Utf8, RoundTripsEveryLength) {
    const std::u32string text = U"Aé€😀Ї";
    auto decoded = Utf8::Decode(Utf8::Encode(text));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, text);
}

TEST(Utf8, RejectsMalformedSequences) {
    // In order: two overlong slashes, a surrogate, 0x110000, a cut sequence, two impossible lead
    // bytes, and good text ending in a bare lead.
    for (const char* bad : {"\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82",
                            "\x80", "\xff", "a\xc3"}) {
        EXPECT_FALSE(Utf8::Decode(bad)) << bad;
    }
}

}  // namespace
}  // namespace LevelGen
