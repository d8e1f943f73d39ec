// A typeface the UI draws text with: a TrueType file opened per pixel size on demand (light hinting),
// with glyph advances and coverage cached. Glyphs the face lacks come from the fallback faces. The UI's
// faces are DejaVu Sans and DejaVu Sans Bold; the app calls Initialize once at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// Vertical metrics at a pixel size, in pixels; `descent` is positive below the baseline.
struct FontPixelMetrics {
    int ascent = 0;
    int descent = 0;
    int lineSkip = 0;
};

// One glyph's coverage, rows from the top. `left` is the bitmap's left edge from the pen position and
// `top` its top edge above the baseline, both in pixels.
struct GlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    // Sizes are clamped to this, so markup cannot ask for glyphs larger than any screen.
    static constexpr int kMaxPixelSize = 1024;

    // Starts SDL_ttf once and opens DejaVuSans.ttf and DejaVuSans-Bold.ttf from fonts/ beside the program,
    // else from the build's fonts folder; other faces found there become fallbacks. False, with a message
    // naming the package fonts-dejavu-core, when a face is missing. Later calls return the first result.
    static bool Initialize(std::string& error);
    static bool IsInitialized();
    // Folders to search instead of the default ones (empty for the defaults); closes what was open, so
    // the next Initialize searches again. For tests.
    static void SetSearchFolders(std::vector<std::filesystem::path> folders);
    // Closes every face and stops SDL_ttf.
    static void Shutdown();
    // Changes whenever what a face measures or draws may have changed (faces opened or closed, a
    // fallback added), so caches of measured or drawn text key on it.
    static std::uint64_t Generation();

    // The UI faces; Initialize is tried (once) when they are first asked for. Null when it failed.
    static Font* Regular();
    static Font* Bold();
    // Adds a face consulted, after the earlier ones, for glyphs a face lacks. False with a message for a
    // file that is no font.
    static bool AddFallback(const std::filesystem::path& path, std::string& error);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // The file's name without folder ("DejaVuSans.ttf").
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    // The face bold text in this face uses: the bold UI face for the regular one, else this face with
    // SDL_ttf's synthesised bold.
    Font* BoldFace() { return _boldFace != nullptr ? _boldFace : this; }
    bool IsBoldFace() const { return _isBoldFace; }

    // `bold` picks BoldFace() (synthesised where there is none); `italic` is SDL_ttf's slant.
    FontPixelMetrics Metrics(int pixelSize, bool bold, bool italic);
    // Advance of `codePoint` after `previous` (0 for none), kerning included, in pixels.
    int Advance(char32_t previous, char32_t codePoint, int pixelSize, bool bold, bool italic);
    // Null for a glyph with no ink (a space). Valid until the glyph cache is next cleared (at a
    // Shutdown, or when it grows past its bound at a later call).
    const GlyphBitmap* Glyph(char32_t codePoint, int pixelSize, bool bold, bool italic);
    // Whether this face or a fallback has the glyph.
    bool HasGlyph(char32_t codePoint);

    static int ClampPixelSize(float pixels);

private:
    friend class FontLibrary;
    Font(std::string path, std::string name, bool isBoldFace);

    std::string _path;
    std::string _name;
    bool _isBoldFace;
    Font* _boldFace = nullptr;
};

}  // namespace Engine
