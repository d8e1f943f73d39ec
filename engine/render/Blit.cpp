/*
 * Fills, copies and alpha-blends rows of 32-bit pixels with scalar, SSE2 and AVX2 loops that give
 * the same results. At start-up Detect finds the best level the CPU runs and `active` is pointed
 * at that level's table of row functions; Use can switch to another table. Fill, Copy and
 * CopyAlpha check their arguments, load the table once and hand over one row, or part of a row, at
 * a time. Opaque fills and plain copies bypass the table. Pixels left over after the last full
 * vector step go through narrower code with the same arithmetic.
 */
#include "engine/render/Blit.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
// Set only on x86; elsewhere the vector kernels are left out, and Detect and KernelsOf give the
// scalar level alone.
#define ENGINE_BLIT_X86 1
#include <immintrin.h>
#endif

namespace Engine::Blit {
namespace {

// The same arithmetic at every level, so every level gives the same pixels as SDL:
//  - an unmodulated blend is SDL's per-pixel alpha blitter: alpha 0 keeps the pixel, 255 replaces it,
//    otherwise c = (s*a + d*(256-a)) >> 8 and alpha = (a*256 + dA*(255-a)) >> 8;
//  - a modulated blend is SDL's generic blitter: s = s*m/255, then s = s*a/255 (alpha included in the
//    modulation, not in the second step), then c = s + d*(255-a)/255 for colour and alpha alike;
//  - a modulated copy is s*m/255 for every channel, alpha too;
//  - a blended fill premultiplies its colour (c*a/255) and gives c + d*(255-a)/255, alpha a + dA*(255-a)/255.
// Divisions by 255 round down; (x + 1 + (x >> 8)) >> 8 is exact for every x up to 65280.

constexpr std::uint32_t kAlphaMask = 0xFF000000u;

// Rounds down without a division: 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1, and 255 * 255 =
// 65025 gives 65280 >> 8 = 255.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

inline std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// The two early returns are needed for exact results, not just speed. Without them, alpha 255
// would turn white over black into 65025 >> 8 = 254, and alpha 0 would lower an opaque pixel's
// alpha from 255 to 254.
inline std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    // Alpha has weights of its own, 256 for the source and 255 - a for the target: alpha 128 over
    // an opaque pixel gives (32768 + 32385) >> 8 = 254.
    std::uint32_t out = ((a * 256 + (dst >> 24) * (255 - a)) >> 8) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // The two weights add up to 256, so the sum is at most 255 * 256 and the shifted result
        // cannot spill into the next channel.
        out |= ((Channel(src, shift) * a + Channel(dst, shift) * (256 - a)) >> 8) << shift;
    }
    return out;
}

// Needs no special case for alpha 0 or 255, since Div255 gives back the untouched term exactly.
// The source part is at most `a` and the target part at most 255 - a, so their sum stays within a
// byte and the channels can be joined with OR.
inline std::uint32_t BlendModulatedPixel(std::uint32_t dst, std::uint32_t src, Colour m) {
    const std::uint32_t a = Div255((src >> 24) * m.a);
    const std::uint32_t inverse = 255 - a;
    // Blue first, so that index times 8 is the channel's shift in the 0xAARRGGBB word.
    const std::uint32_t modulation[3] = {m.b, m.g, m.r};
    std::uint32_t out = (a + Div255((dst >> 24) * inverse)) << 24;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = channel * 8;
        // Two separate divisions, each rounding down; merging them into one would change some
        // results.
        const std::uint32_t source = Div255(Div255(Channel(src, shift) * modulation[channel]) * a);
        out |= (source + Div255(Channel(dst, shift) * inverse)) << shift;
    }
    return out;
}

// Does not read the target, and leaves the colour unmultiplied by alpha: white modulated by alpha
// 128 gives 0x80FFFFFF.
inline std::uint32_t ModulatePixel(std::uint32_t src, Colour m) {
    return (Div255(Channel(src, 24) * m.a) << 24) | (Div255(Channel(src, 16) * m.r) << 16) |
           (Div255(Channel(src, 8) * m.g) << 8) | Div255(Channel(src, 0) * m.b);
}

// A blended fill's colour, premultiplied, and the factor its pixels below keep.
struct FillTerms {
    std::uint32_t premultiplied[4];  // b, g, r, a
    std::uint32_t inverse;
};

// Done once per row, so plain division costs little here. For red 200 at alpha 128 the term is
// 25600 / 255 = 100, and the pixels below keep 127 / 255 of themselves.
FillTerms MakeFillTerms(Colour colour) {
    const std::uint32_t a = colour.a;
    return {{colour.b * a / 255, colour.g * a / 255, colour.r * a / 255, a}, 255 - a};
}

// Alpha goes through the same formula as colour because its term is the fill's alpha itself. Each
// term is at most `a`, so the sum cannot pass 255; alpha 0 makes the terms zero and the factor
// 255, which returns the pixel unchanged.
inline std::uint32_t FillPixel(std::uint32_t dst, const FillTerms& terms) {
    std::uint32_t out = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const int shift = channel * 8;
        out |= (terms.premultiplied[channel] + Div255(Channel(dst, shift) * terms.inverse)) << shift;
    }
    return out;
}

// Serves as the scalar kernel and finishes the last pixels of the SSE2 row; a count of zero does
// nothing.
void BlendRowScalar(std::uint32_t* dst, const std::uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) dst[i] = BlendPixel(dst[i], src[i]);
}

void BlendModulatedRowScalar(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m) {
    for (int i = 0; i < count; ++i) dst[i] = BlendModulatedPixel(dst[i], src[i], m);
}

void ModulateRowScalar(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m) {
    for (int i = 0; i < count; ++i) dst[i] = ModulatePixel(src[i], m);
}

void FillRowScalar(std::uint32_t* dst, int count, Colour colour) {
    const FillTerms terms = MakeFillTerms(colour);
    for (int i = 0; i < count; ++i) dst[i] = FillPixel(dst[i], terms);
}

// One level's row functions. They take any count from zero up and need no vector alignment, as the
// vector versions use unaligned loads and stores. `fill` is the blended fill; Fill writes opaque
// colours itself.
struct Kernels {
    Level level;
    void (*blend)(std::uint32_t* dst, const std::uint32_t* src, int count);
    void (*blendModulated)(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m);
    void (*modulate)(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m);
    void (*fill)(std::uint32_t* dst, int count, Colour colour);
};

constexpr Kernels kScalar{Level::Scalar, BlendRowScalar, BlendModulatedRowScalar, ModulateRowScalar,
                          FillRowScalar};

#ifdef ENGINE_BLIT_X86

// SSE2: four pixels a step, each half widened to eight 16-bit lanes (b, g, r, a, b, g, r, a).

inline __m128i Div255Sse2(__m128i x) {
    // The largest product, 65025, grows to 65280 in these additions and so still fits an unsigned
    // 16-bit lane; the logical shifts keep values above 32767 from being taken as negative.
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i SplatAlphaSse2(__m128i wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Blue comes first because x86 stores the low byte of a 0xAARRGGBB word first, so widening puts
// blue in the lowest lane. The four factors are repeated for the second pixel of the half.
inline __m128i ModulationSse2(Colour m) { return _mm_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a); }

// Blends two widened pixels with BlendPixel's general formula only. Alpha 0 and 255 do not come
// out exactly here, so the caller must replace those pixels.
inline __m128i BlendHalfSse2(__m128i s, __m128i d) {
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaFromSource = _mm_setr_epi16(0, 0, 0, 256, 0, 0, 0, 256);
    const __m128i keep = _mm_setr_epi16(256, 256, 256, 255, 256, 256, 256, 255);
    const __m128i alpha = SplatAlphaSse2(s);
    // Colour lanes are multiplied by the pixel's alpha, the alpha lane by 256: alpha 128 gives the
    // factors 128, 128, 128, 256.
    const __m128i sourceFactor = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaFromSource);
    // Gives 256 - a for colour and 255 - a for alpha, so alpha 128 makes 128, 128, 128, 127. The
    // products and their sum stay at or below 65280 and fit the lane.
    const __m128i targetFactor = _mm_sub_epi16(keep, alpha);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, sourceFactor), _mm_mullo_epi16(d, targetFactor)),
                          8);
}

// Sorts each group of four by alpha: wholly opaque groups are stored as they are, wholly
// transparent ones are skipped without touching the target, and only the rest pay for the blend.
void BlendRowSse2(std::uint32_t* dst, const std::uint32_t* src, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        const int opaqueBits = _mm_movemask_epi8(opaque);
        // One bit per byte, so 0xFFFF means the comparison held for all four pixels.
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Interleaving with zero widens bytes to 16-bit lanes, the low two pixels in one half and
        // the high two in the other; packing the halves in that order restores the pixel order.
        const __m128i mixed =
            _mm_packus_epi16(BlendHalfSse2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                             BlendHalfSse2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        const __m128i either = _mm_or_si128(opaque, clear);
        // Does BlendPixel's early returns with masks: opaque pixels take the source, transparent
        // ones the target, and the others the blended value.
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d)),
                                         _mm_andnot_si128(either, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    // At most three pixels are left here.
    BlendRowScalar(dst + i, src + i, count - i);
}

// Works on two widened pixels in the same order as BlendModulatedPixel. With source alpha 200 and
// modulation alpha 128, `modulated` holds 25600 / 255 = 100 in the alpha lane, and the target then
// keeps 155 / 255.
inline __m128i BlendModulatedHalfSse2(__m128i s, __m128i d, __m128i modulation) {
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i modulated = Div255Sse2(_mm_mullo_epi16(s, modulation));
    const __m128i alpha = SplatAlphaSse2(modulated);
    // The alpha lane is multiplied by 255 and divided by it again, so it passes through unchanged
    // while the colour lanes are scaled by alpha.
    const __m128i premultiplied =
        Div255Sse2(_mm_mullo_epi16(modulated, _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLanes)));
    return _mm_add_epi16(premultiplied, Div255Sse2(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha))));
}

void BlendModulatedRowSse2(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    const __m128i modulation = ModulationSse2(m);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Wholly transparent pixels give back the pixels below exactly.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // No masks are needed for single opaque or transparent pixels, as the formula is exact at
        // both ends. The lanes never exceed 255, so the saturating pack does not clip them.
        const __m128i out = _mm_packus_epi16(
            BlendModulatedHalfSse2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), modulation),
            BlendModulatedHalfSse2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), modulation));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    BlendModulatedRowScalar(dst + i, src + i, count - i, m);
}

// The target is never loaded, as this copy replaces it; transparent source pixels are written too.
void ModulateRowSse2(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i modulation = ModulationSse2(m);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i low = Div255Sse2(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), modulation));
        const __m128i high = Div255Sse2(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), modulation));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    }
    ModulateRowScalar(dst + i, src + i, count - i, m);
}

void FillRowSse2(std::uint32_t* dst, int count, Colour colour) {
    const FillTerms terms = MakeFillTerms(colour);
    const __m128i zero = _mm_setzero_si128();
    const auto term = [&](int channel) { return static_cast<short>(terms.premultiplied[channel]); };
    // The terms are at most 255, so narrowing them to short loses nothing.
    const __m128i premultiplied =
        _mm_setr_epi16(term(0), term(1), term(2), term(3), term(0), term(1), term(2), term(3));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(terms.inverse));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i low =
            _mm_add_epi16(premultiplied, Div255Sse2(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse)));
        const __m128i high =
            _mm_add_epi16(premultiplied, Div255Sse2(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    }
    // Calls FillPixel directly so that the terms worked out above are reused for the last pixels.
    for (; i < count; ++i) dst[i] = FillPixel(dst[i], terms);
}

constexpr Kernels kSse2{Level::Sse2, BlendRowSse2, BlendModulatedRowSse2, ModulateRowSse2, FillRowSse2};

// AVX2: the same steps on eight pixels; the widening and packing stay within each 128-bit half, so
// lanes meet their own pixels again.
#define ENGINE_AVX2 __attribute__((target("avx2")))

// The target attribute lets AVX2 intrinsics be used here without building the whole file for AVX2.
// Every function using them needs it, and none may run before the CPU is known to have AVX2.
ENGINE_AVX2 inline __m256i Div255Avx2(__m256i x) {
    const __m256i one = _mm256_set1_epi16(1);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

ENGINE_AVX2 inline __m256i SplatAlphaAvx2(__m256i wide) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

ENGINE_AVX2 inline __m256i ModulationAvx2(Colour m) {
    return _mm256_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a);
}

// Repeats one value for the three colour lanes and another for the alpha lane over four pixels; -1
// sets every bit, which makes a mask that keeps the lane.
ENGINE_AVX2 inline __m256i RepeatLanesAvx2(short colour, short alpha) {
    return _mm256_setr_epi16(colour, colour, colour, alpha, colour, colour, colour, alpha, colour, colour,
                             colour, alpha, colour, colour, colour, alpha);
}

// The 256-bit counterpart of BlendHalfSse2, on four widened pixels; it too relies on the caller to
// replace those with alpha 0 or 255.
ENGINE_AVX2 inline __m256i BlendHalfAvx2(__m256i s, __m256i d) {
    const __m256i colourLanes = RepeatLanesAvx2(-1, 0);
    const __m256i alphaFromSource = RepeatLanesAvx2(0, 256);
    const __m256i keep = RepeatLanesAvx2(256, 255);
    const __m256i alpha = SplatAlphaAvx2(s);
    const __m256i sourceFactor = _mm256_or_si256(_mm256_and_si256(alpha, colourLanes), alphaFromSource);
    const __m256i targetFactor = _mm256_sub_epi16(keep, alpha);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s, sourceFactor), _mm256_mullo_epi16(d, targetFactor)), 8);
}

ENGINE_AVX2 void BlendRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_and_si256(s, alphaMask);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        // The 32 byte bits fill the whole int, so all set reads as -1.
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i mixed =
            _mm256_packus_epi16(BlendHalfAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                                BlendHalfAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
        // `mixed` is not exact where alpha is 0 or 255, so those pixels are taken from `d` or `s`
        // instead.
        const __m256i either = _mm256_or_si256(opaque, clear);
        const __m256i out =
            _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_and_si256(clear, d)),
                            _mm256_andnot_si256(either, mixed));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    // Up to seven pixels remain. A row of 15 goes as eight here, four in SSE2 and three in the
    // scalar loop.
    BlendRowSse2(dst + i, src + i, count - i);
}

ENGINE_AVX2 inline __m256i BlendModulatedHalfAvx2(__m256i s, __m256i d, __m256i modulation) {
    const __m256i colourLanes = RepeatLanesAvx2(-1, 0);
    const __m256i alphaLanes = RepeatLanesAvx2(0, 255);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i modulated = Div255Avx2(_mm256_mullo_epi16(s, modulation));
    const __m256i alpha = SplatAlphaAvx2(modulated);
    const __m256i premultiplied = Div255Avx2(
        _mm256_mullo_epi16(modulated, _mm256_or_si256(_mm256_and_si256(alpha, colourLanes), alphaLanes)));
    return _mm256_add_epi16(premultiplied, Div255Avx2(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, alpha))));
}

ENGINE_AVX2 void BlendModulatedRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
    const __m256i modulation = ModulationAvx2(m);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // Source alpha 0 stays 0 whatever the modulation, so such a group would only write the
        // target back to itself.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero)) == -1) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i out = _mm256_packus_epi16(
            BlendModulatedHalfAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), modulation),
            BlendModulatedHalfAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), modulation));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    BlendModulatedRowSse2(dst + i, src + i, count - i, m);
}

ENGINE_AVX2 void ModulateRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int count, Colour m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i modulation = ModulationAvx2(m);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i low = Div255Avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), modulation));
        const __m256i high = Div255Avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), modulation));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(low, high));
    }
    // The SSE2 row builds its own modulation lanes from `m`, so nothing has to be carried over
    // from the wide registers.
    ModulateRowSse2(dst + i, src + i, count - i, m);
}

ENGINE_AVX2 void FillRowAvx2(std::uint32_t* dst, int count, Colour colour) {
    const FillTerms terms = MakeFillTerms(colour);
    const __m256i zero = _mm256_setzero_si256();
    const short b = static_cast<short>(terms.premultiplied[0]);
    const short g = static_cast<short>(terms.premultiplied[1]);
    const short r = static_cast<short>(terms.premultiplied[2]);
    const short a = static_cast<short>(terms.premultiplied[3]);
    const __m256i premultiplied = _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(terms.inverse));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i low = _mm256_add_epi16(
            premultiplied, Div255Avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverse)));
        const __m256i high = _mm256_add_epi16(
            premultiplied, Div255Avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverse)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(low, high));
    }
    // Passes the original colour, not the premultiplied terms: FillRowSse2 derives those itself,
    // and giving it scaled values would apply alpha twice.
    FillRowSse2(dst + i, count - i, colour);
}

#undef ENGINE_AVX2

constexpr Kernels kAvx2{Level::Avx2, BlendRowAvx2, BlendModulatedRowAvx2, ModulateRowAvx2, FillRowAvx2};

#endif  // ENGINE_BLIT_X86

// Tests the widest level first, since a CPU with AVX2 also has SSE2 and would otherwise stop at
// the lower one.
Level Detect() {
#ifdef ENGINE_BLIT_X86
    // This runs during static initialisation, so the CPU data is set up explicitly before it is
    // queried.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Level::Avx2;
    if (__builtin_cpu_supports("sse2")) return Level::Sse2;
#endif
    return Level::Scalar;
}

// Does not check the CPU; callers must pass a level no higher than kSupported, as Use and the
// initialiser of `active` do.
const Kernels* KernelsOf(Level level) {
#ifdef ENGINE_BLIT_X86
    if (level == Level::Avx2) return &kAvx2;
    if (level == Level::Sse2) return &kSse2;
#else
    (void)level;
#endif
    return &kScalar;
}

// Must stay above `active`: variables in one file are initialised in order of definition, and the
// initialiser of `active` reads this value.
const Level kSupported = Detect();
// Relaxed access is enough, because the pointer only ever leads to constant tables that need no
// publishing; atomicity just keeps Use and a concurrent draw from racing on it.
std::atomic<const Kernels*> active{KernelsOf(kSupported)};

const Kernels& Current() { return *active.load(std::memory_order_relaxed); }

std::uint32_t* Row(Pixels pixels, int row) {
    // Widened before multiplying, so a large row times pitch does not overflow int. The pitch
    // counts words: row 3 at pitch 100 starts 300 words, or 1200 bytes, in.
    return pixels.data + static_cast<std::ptrdiff_t>(row) * pixels.pitch;
}
const std::uint32_t* Row(ConstPixels pixels, int row) {
    return pixels.data + static_cast<std::ptrdiff_t>(row) * pixels.pitch;
}

}  // namespace

Level Supported() { return kSupported; }

Level Active() { return Current().level; }

Level Use(Level level) {
    // Relies on the enum running from slowest to fastest: asking for Avx2 where only Sse2 is
    // supported gives Sse2, and asking for Scalar is always granted.
    const Level used = std::min(level, kSupported);
    active.store(KernelsOf(used), std::memory_order_relaxed);
    return used;
}

const char* Name(Level level) {
    switch (level) {
        case Level::Scalar:
            return "scalar";
        case Level::Sse2:
            return "SSE2";
        case Level::Avx2:
            return "AVX2";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

void Fill(Pixels target, int width, int height, Colour colour) {
    if (width <= 0 || height <= 0 || target.data == nullptr) return;
    // The blended formula would give the same pixels here, since its inverse factor is 0, so
    // writing the value straight out only saves reading the target.
    if (colour.a == 255) {
        const std::uint32_t value = (0xFFu << 24) | (std::uint32_t{colour.r} << 16) |
                                    (std::uint32_t{colour.g} << 8) | std::uint32_t{colour.b};
        for (int row = 0; row < height; ++row) std::fill_n(Row(target, row), width, value);
        return;
    }
    // Loaded once per call, so a concurrent Use takes effect from the next call and not between
    // two rows.
    const Kernels& kernels = Current();
    for (int row = 0; row < height; ++row) kernels.fill(Row(target, row), width, colour);
}

void Copy(Pixels target, ConstPixels source, int width, int height, Colour modulation, bool blend) {
    // Empty sizes and null pixels draw nothing; bounds are not checked, so the block must already
    // fit both sides.
    if (width <= 0 || height <= 0 || target.data == nullptr || source.data == nullptr) return;
    const Kernels& kernels = Current();
    const bool white = modulation.IsWhite();
    for (int row = 0; row < height; ++row) {
        std::uint32_t* to = Row(target, row);
        const std::uint32_t* from = Row(source, row);
        if (!blend && white) {
            // White modulation without blending changes nothing, so the row is copied whole. The
            // source and target rows must not overlap.
            std::memcpy(to, from, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
        } else if (!blend) {
            kernels.modulate(to, from, width, modulation);
        } else if (white) {
            // Not interchangeable with blendModulated under white: for white at alpha 128 over
            // opaque black, this gives colour 127 and alpha 254, the other 128 and 255.
            kernels.blend(to, from, width);
        } else {
            kernels.blendModulated(to, from, width, modulation);
        }
    }
}

void CopyAlpha(Pixels target, ConstAlpha source, int width, int height, Colour modulation) {
    if (width <= 0 || height <= 0 || target.data == nullptr || source.data == nullptr) return;
    const Kernels& kernels = Current();
    const bool white = modulation.IsWhite();
    // Widened a short run at a time into words the blend kernels take, so every level blends alpha-only
    // sources with its own arithmetic; runs with no coverage leave their pixels as they are.
    constexpr int kRun = 64;
    // A fixed buffer on the stack, so no width needs an allocation; only the first `count` words
    // of a run are set and read.
    alignas(32) std::uint32_t words[kRun];
    for (int row = 0; row < height; ++row) {
        std::uint32_t* to = Row(target, row);
        // Here the pitch counts bytes, and the signed offset lets a negative pitch step back
        // through memory.
        const std::uint8_t* from = source.data + static_cast<std::ptrdiff_t>(row) * source.pitch;
        // A width of 150 is handled as runs of 64, 64 and 22.
        for (int start = 0; start < width; start += kRun) {
            const int count = std::min(kRun, width - start);
            std::uint32_t any = 0;
            for (int i = 0; i < count; ++i) {
                const std::uint32_t alpha = from[start + i];
                any |= alpha;
                // Subtracting the 0 or 1 from zero gives no bits or all of them, which sets white
                // without a branch: alpha 128 becomes 0x80FFFFFF and alpha 0 becomes 0.
                words[i] = (alpha << 24) | ((0u - static_cast<std::uint32_t>(alpha != 0)) & 0x00FFFFFFu);
            }
            // `any` is the OR of the run's alphas, so zero means that each is zero; both kernels
            // would leave such pixels unchanged.
            if (any == 0) continue;
            // Makes the same choice as Copy, because the two kernels round differently and the
            // results have to match it.
            if (white) {
                kernels.blend(to + start, words, count);
            } else {
                kernels.blendModulated(to + start, words, count, modulation);
            }
        }
    }
}

}  // namespace Engine::Blit
