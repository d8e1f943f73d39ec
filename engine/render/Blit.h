// The renderer's own pixel loops for the draws a UI frame is made of: filled rects, opaque copies and
// alpha-blended, colour-modulated sprites into an ARGB8888 surface, each giving exactly the pixels SDL's
// software renderer gives for the same call. SSE2, or AVX2 where the CPU has it, is chosen at run time;
// callers clip first, so every block passed lies wholly inside its pixels.
#pragma once

#include <cstdint>

namespace Engine::Blit {

enum class Level { Scalar, Sse2, Avx2 };

// The best level this CPU runs, and the level in use (the best unless a test chose another).
Level Supported();
Level Active();
// Uses `level`, or the best supported below it; returns the level now in use. For tests and benches.
Level Use(Level level);
const char* Name(Level level);

// Words of 0xAARRGGBB, `pitch` words from one row to the next, rows from the top.
struct Pixels {
    std::uint32_t* data = nullptr;
    int pitch = 0;
};
struct ConstPixels {
    const std::uint32_t* data = nullptr;
    int pitch = 0;
};

// Bytes of alpha (coverage), `pitch` bytes from one row to the next (negative for rows stored from the
// bottom up), rows from the top.
struct ConstAlpha {
    const std::uint8_t* data = nullptr;
    int pitch = 0;
};

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool IsWhite() const { return (r & g & b & a) == 255; }
};

// SDL_RenderFillRect: an opaque colour replaces the pixels (blend mode NONE); any other alpha blends
// (BLEND). Alpha 0 still blends, which leaves colours and lowers nothing.
void Fill(Pixels target, int width, int height, Colour colour);

// SDL_RenderCopy of a 1:1 block with the texture's colour and alpha modulation `modulation`. `blend`
// false is blend mode NONE (the modulated source replaces the pixels), true is BLEND. Sources are
// straight (not premultiplied) alpha; SDL blends an unmodulated source with its own rounding, which is
// kept.
void Copy(Pixels target, ConstPixels source, int width, int height, Colour modulation, bool blend);

// The same blended copy of an alpha-only source, a pixel being white at its alpha (transparent black at
// 0): exactly the pixels Copy gives for those words with `blend` true (and with `blend` false too where
// the block is wholly opaque and the modulation's alpha 255), so coverage is drawn tinted without ever
// being widened to a picture.
void CopyAlpha(Pixels target, ConstAlpha source, int width, int height, Colour modulation);

}  // namespace Engine::Blit
