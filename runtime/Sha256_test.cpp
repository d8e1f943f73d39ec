#include "runtime/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace System {
namespace {

TEST(Sha256Test, PublishedVectors) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 448 bits: the padding no longer fits in the last block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pq"
         "rstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Non-ASCII text is hashed as its UTF-8 bytes.
        {"\xc3\xa7", "8bfa829b8119a6f39b91fd8decec63830b556e4d88a9da29334d7b0558829f2d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sha256::HexDigest(c.message), c.digest) << c.message.size() << " bytes";
    }
}

// Every length around the block and padding boundaries, fed in two pieces split at every place, must
// give the one-shot digest.
TEST(Sha256Test, PiecewiseUpdatesMatchOneShotAtEverySplit) {
    for (std::size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129}) {
        std::string message;
        for (std::size_t i = 0; i < length; ++i) message.push_back(static_cast<char>('a' + i % 26));
        const Sha256::Digest whole = Sha256::Hash(message);
        for (std::size_t split = 0; split <= length; ++split) {
            Sha256 hasher;
            hasher.Update(std::string_view(message).substr(0, split));
            hasher.Update(std::string_view(message).substr(split));
            ASSERT_EQ(hasher.Finish(), whole) << length << " split at " << split;
        }
    }
}

TEST(Sha256Test, FinishStartsANewMessage) {
    Sha256 hasher;
    hasher.Update("first message");
    hasher.Finish();
    hasher.Update("abc");
    EXPECT_EQ(Sha256::ToHex(hasher.Finish()), Sha256::HexDigest("abc"));
}

}  // namespace
}  // namespace System
