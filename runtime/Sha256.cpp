/*
 * Computes SHA-256 over a message fed in pieces of any size. Update compresses whole 64-byte
 * blocks as they become available and keeps the remainder in _block; Finish pads that remainder,
 * compresses it, writes the state out big-endian and resets the object. Between calls _blockSize
 * stays below 64, which leaves Finish room for the first padding byte. Hash and HexDigest run the
 * same path on a local hasher.
 */
#include "runtime/Sha256.h"

#include <algorithm>
#include <cstring>

namespace System {
namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// bits must lie in 1 to 31: 0 would shift left by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t RotateRight(std::uint32_t value, int bits) noexcept {
    return (value >> bits) | (value << (32 - bits));
}

}  // namespace

void Sha256::Reset() noexcept {
    _state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    _blockSize = 0;
    _totalBytes = 0;
}

void Sha256::Update(const void* data, std::size_t size) noexcept {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    _totalBytes += size;
    if (_blockSize > 0) {
        // Tops up the partial block first, so bytes are compressed in message order. With 60 bytes
        // held and 10 arriving, take is 4; the block is compressed and the other 6 end up buffered
        // below.
        const std::size_t take = std::min(size, _block.size() - _blockSize);
        std::memcpy(_block.data() + _blockSize, bytes, take);
        _blockSize += take;
        bytes += take;
        size -= take;
        if (_blockSize < _block.size()) return;
        Compress(_block.data());
        _blockSize = 0;
    }
    // Whole blocks are compressed straight from the caller's memory, without a copy into _block.
    for (; size >= _block.size(); bytes += _block.size(), size -= _block.size()) Compress(bytes);
    if (size > 0) {
        std::memcpy(_block.data(), bytes, size);
        _blockSize = size;
    }
}

Sha256::Digest Sha256::Finish() noexcept {
    // Counts message bytes only: the padding below is written directly into _block and never
    // reaches _totalBytes.
    const std::uint64_t bitLength = _totalBytes * 8;
    // Padding: one 1 bit, zeros up to 56 bytes into a block, then the message length big-endian.
    _block[_blockSize++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte remainder becomes 56 with the 0x80 and still
    // fits; a 56-byte one becomes 57, so this block is zero-filled and compressed, and the length
    // goes into another.
    if (_blockSize > 56) {
        std::memset(_block.data() + _blockSize, 0, _block.size() - _blockSize);
        Compress(_block.data());
        _blockSize = 0;
    }
    std::memset(_block.data() + _blockSize, 0, 56 - _blockSize);
    for (int i = 0; i < 8; ++i) _block[56 + i] = static_cast<std::uint8_t>(bitLength >> (56 - 8 * i));
    Compress(_block.data());

    Digest digest;
    for (std::size_t i = 0; i < _state.size(); ++i) {
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(_state[i] >> (24 - 8 * j));
    }
    // Must follow the copy into digest, since it overwrites _state.
    Reset();
    return digest;
}

void Sha256::Compress(const std::uint8_t* block) noexcept {
    std::array<std::uint32_t, 64> schedule;
    // Assembles big-endian words byte by byte, so the result does not depend on the host's byte
    // order or on the alignment of block.
    for (int i = 0; i < 16; ++i) {
        schedule[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
                      (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            RotateRight(schedule[i - 15], 7) ^ RotateRight(schedule[i - 15], 18) ^ (schedule[i - 15] >> 3);
        const std::uint32_t s1 =
            RotateRight(schedule[i - 2], 17) ^ RotateRight(schedule[i - 2], 19) ^ (schedule[i - 2] >> 10);
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }

    std::uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    std::uint32_t e = _state[4], f = _state[5], g = _state[6], h = _state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choose + kRoundConstants[i] + schedule[i];
        const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adds the working variables to the old state instead of replacing it, which chains each block
    // to those before it.
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
    _state[4] += e;
    _state[5] += f;
    _state[6] += g;
    _state[7] += h;
}

Sha256::Digest Sha256::Hash(std::string_view bytes) noexcept {
    Sha256 hasher;
    hasher.Update(bytes);
    return hasher.Finish();
}

std::string Sha256::HexDigest(std::string_view bytes) { return ToHex(Hash(bytes)); }

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(digest.size() * 2, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // High nibble first: 0xba becomes 'b', then 'a'.
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 0x0f];
    }
    return text;
}

}  // namespace System
