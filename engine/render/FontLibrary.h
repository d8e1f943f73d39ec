// The shared state behind Font: SDL_ttf's start, the faces, the fallback list, the faces opened per
// pixel size and style, and the advance and glyph caches. Main thread only, as all UI work is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"

struct _TTF_Font;

namespace Engine {

class FontLibrary {
public:
    static FontLibrary& Instance();

    bool Initialize(std::string& error);
    bool IsInitialized() const { return _state == State::Ready; }
    std::uint64_t Generation() const { return _generation; }
    void SetSearchFolders(std::vector<std::filesystem::path> folders);
    void Shutdown();
    Font* Regular();
    Font* Bold();
    bool AddFallback(const std::filesystem::path& path, std::string& error);

    FontPixelMetrics Metrics(Font& font, int pixelSize, bool bold, bool italic);
    int Advance(Font& font, char32_t previous, char32_t codePoint, int pixelSize, bool bold, bool italic);
    const GlyphBitmap* Glyph(Font& font, char32_t codePoint, int pixelSize, bool bold, bool italic);
    bool HasGlyph(Font& font, char32_t codePoint);

    // The measured and rasterised glyphs, with their counters (tests and benchmarks read how many glyphs
    // were rasterised).
    GlyphAtlas& Atlas() { return _atlas; }

    // The folders searched when none were set: fonts/ beside the program, then the build's fonts folder.
    static std::vector<std::filesystem::path> DefaultSearchFolders();

private:
    enum class State { Untried, Ready, Failed };

    // A face opened at a pixel size with a style (TTF_STYLE_* bits).
    struct HandleKey {
        const Font* font;
        int pixelSize;
        int style;
        friend bool operator==(const HandleKey&, const HandleKey&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const HandleKey& key) const;
    };
    // The face that draws a code point: the asked face (its bold face when bold), else the first fallback
    // that has it, else the asked face (which draws its missing-glyph box). `style` is for the handle.
    struct Resolved {
        Font* font;
        int style;
    };

    FontLibrary() = default;
    ~FontLibrary();
    Resolved Resolve(Font& font, char32_t codePoint, int pixelSize, bool bold, bool italic);
    _TTF_Font* Handle(const Font& font, int pixelSize, int style);
    static int StyleBits(const Font& face, bool bold, bool italic);
    void CloseHandles();

    State _state = State::Untried;
    std::uint64_t _generation = 1;
    std::string _error;
    std::vector<std::filesystem::path> _searchFolders;
    bool _startedTtf = false;
    std::vector<std::unique_ptr<Font>> _faces;  // regular, bold, then fallbacks
    std::vector<Font*> _fallbacks;
    std::unordered_map<HandleKey, _TTF_Font*, KeyHash> _handles;
    GlyphAtlas _atlas;
};

}  // namespace Engine
