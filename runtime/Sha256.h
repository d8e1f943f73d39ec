// SHA-256 of byte text: the admin access code is compared as the digest of its UTF-8 bytes, in the
// 64 lower-case hexadecimal digits that the preference store keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace System {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256() noexcept { Reset(); }

    // Starts a new message.
    void Reset() noexcept;
    // Appends bytes; may be called any number of times before Finish.
    void Update(const void* data, std::size_t size) noexcept;
    void Update(std::string_view bytes) noexcept { Update(bytes.data(), bytes.size()); }
    // The digest of everything appended since the last Reset; the object then starts a new message.
    Digest Finish() noexcept;

    static Digest Hash(std::string_view bytes) noexcept;
    // 64 lower-case hexadecimal digits.
    static std::string HexDigest(std::string_view bytes);
    static std::string ToHex(const Digest& digest);

private:
    void Compress(const std::uint8_t* block) noexcept;

    std::array<std::uint32_t, 8> _state{};
    std::array<std::uint8_t, 64> _block{};
    std::size_t _blockSize = 0;
    std::uint64_t _totalBytes = 0;
};

}  // namespace System
