/*
 * Opens the typefaces through SDL_ttf and measures and rasterises their glyphs. Initialize finds
 * the two UI faces and any fallbacks; Metrics, Advance and Glyph look in the atlas first and, on a
 * miss, get an SDL_ttf handle for the right face and store the answer. Faces live in `_faces`, the
 * regular one at 0 and the bold one at 1, while handles and cached glyphs are keyed by a face's
 * address, so both must go when a face goes. Shutdown returns everything to the untried state,
 * from which the next request for a UI face opens it again.
 */
#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <system_error>

namespace Engine {

namespace {

constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
constexpr const char* kFontPackage = "fonts-dejavu-core";
// Bounds that keep memory flat however many sizes and characters a session shows.
constexpr std::size_t kMaxHandles = 64;

std::size_t Mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

std::string JoinFolders(const std::vector<std::filesystem::path>& folders) {
    std::string joined;
    for (const auto& folder : folders) {
        if (!joined.empty()) joined += ", ";
        joined += folder.string();
    }
    return joined;
}

// Control characters take no room and draw nothing; a tab is as wide as four spaces.
bool IsInvisibleControl(char32_t codePoint) {
    return (codePoint < 0x20 && codePoint != U'\t') || codePoint == 0x7F;
}

}  // namespace

std::size_t FontLibrary::KeyHash::operator()(const HandleKey& key) const {
    std::size_t seed = std::hash<const void*>()(key.font);
    seed = Mix(seed, static_cast<std::size_t>(key.pixelSize));
    return Mix(seed, static_cast<std::size_t>(key.style));
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

std::vector<std::filesystem::path> FontLibrary::DefaultSearchFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    // A program at /opt/app/game looks in /opt/app/fonts. If the link cannot be read, that folder
    // is just left out.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(executable.parent_path() / "fonts");
#ifdef ENGINE_BUILD_FONTS_DIR
    folders.emplace_back(ENGINE_BUILD_FONTS_DIR);
#endif
    return folders;
}

bool FontLibrary::Initialize(std::string& error) {
    // The first outcome holds until Shutdown, so a missing font costs one search and not one per
    // text drawn.
    if (_state != State::Untried) {
        error = _error;
        return _state == State::Ready;
    }
    // Set ahead of the work, so each early return below leaves the failure in place; only passing
    // the checks turns it to Ready.
    _state = State::Failed;
    const std::vector<std::filesystem::path> folders =
        _searchFolders.empty() ? DefaultSearchFolders() : _searchFolders;
    auto find = [&](const char* file) -> std::optional<std::filesystem::path> {
        for (const auto& folder : folders) {
            std::error_code ignored;
            if (std::filesystem::is_regular_file(folder / file, ignored)) return folder / file;
        }
        return std::nullopt;
    };
    const auto regular = find(kRegularFile);
    const auto bold = find(kBoldFile);
    if (!regular || !bold) {
        _error = std::string("Font ") + (regular ? kBoldFile : kRegularFile) + " not found (looked in " +
                 JoinFolders(folders) + "); install the package " + kFontPackage;
        error = _error;
        return false;
    }
    // SDL_ttf may already be running for someone else; `_startedTtf` is set only when this call
    // started it, so Shutdown stops only what is its own.
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            _error = std::string("SDL_ttf did not start: ") + TTF_GetError();
            error = _error;
            return false;
        }
        _startedTtf = true;
    }
    // The constructor is private, which keeps std::make_unique out. Each face is its own
    // allocation, so pointers to it stay valid as `_faces` grows.
    _faces.push_back(std::unique_ptr<Font>(new Font(regular->string(), kRegularFile, false)));
    _faces.push_back(std::unique_ptr<Font>(new Font(bold->string(), kBoldFile, true)));
    _faces[0]->_boldFace = _faces[1].get();
    _faces[1]->_boldFace = _faces[1].get();
    for (const auto& face : _faces) {
        // A file can exist and still be no font, so each is opened once at 16 pixels to find out.
        if (Handle(*face, 16, TTF_STYLE_NORMAL) == nullptr) {
            // Built before the clear below, which destroys the face that `face` refers to.
            _error = "Font " + face->_path + " cannot be read (" + TTF_GetError() +
                     "); reinstall the package " + kFontPackage;
            error = _error;
            _faces.clear();
            CloseHandles();
            return false;
        }
    }
    // Other faces beside the regular one help with glyphs it lacks, in name order.
    std::vector<std::filesystem::path> extra;
    std::error_code listError;
    // A folder that cannot be listed gives an empty range, which means no fallbacks, not a
    // failure.
    for (const auto& entry : std::filesystem::directory_iterator(regular->parent_path(), listError)) {
        const std::string extension = entry.path().extension().string();
        const std::string name = entry.path().filename().string();
        if ((extension == ".ttf" || extension == ".otf") && name != kRegularFile && name != kBoldFile) {
            extra.push_back(entry.path());
        }
    }
    // Directory order is unspecified, and the fallbacks' order decides which one supplies a glyph.
    std::sort(extra.begin(), extra.end());
    // AddFallback refuses unless the state is Ready, so this comes before the loop.
    _state = State::Ready;
    for (const auto& path : extra) {
        std::string ignored;
        AddFallback(path, ignored);
    }
    _error.clear();
    error.clear();
    return true;
}

bool FontLibrary::AddFallback(const std::filesystem::path& path, std::string& error) {
    if (_state == State::Untried) {
        std::string ignored;
        Initialize(ignored);
    }
    if (_state != State::Ready) {
        error = "The UI fonts are not open: " + _error;
        return false;
    }
    auto face = std::unique_ptr<Font>(new Font(path.string(), path.filename().string(), false));
    if (Handle(*face, 16, TTF_STYLE_NORMAL) == nullptr) {
        error = "Font " + path.string() + " cannot be read (" + TTF_GetError() + ")";
        // The probe handle must not outlive its face.
        for (auto it = _handles.begin(); it != _handles.end();) {
            if (it->first.font == face.get()) {
                TTF_CloseFont(it->second);
                it = _handles.erase(it);
            } else {
                ++it;
            }
        }
        return false;
    }
    _fallbacks.push_back(face.get());
    // Appended behind the two UI faces, whose places 0 and 1 Regular and Bold rely on.
    _faces.push_back(std::move(face));
    ++_generation;
    // Cached glyphs may have been drawn by a face that lacked them.
    _atlas.Clear();
    return true;
}

void FontLibrary::SetSearchFolders(std::vector<std::filesystem::path> folders) {
    // Closing first puts the state back to Untried; otherwise the next Initialize would repeat its
    // old result.
    Shutdown();
    _searchFolders = std::move(folders);
}

// The faces close at exit, so leak checks see only real leaks.
FontLibrary::~FontLibrary() { Shutdown(); }

void FontLibrary::CloseHandles() {
    // A handle outliving SDL_ttf (stopped by someone else) cannot be closed safely; it is dropped.
    if (TTF_WasInit() != 0) {
        for (auto& [key, handle] : _handles) TTF_CloseFont(handle);
    }
    _handles.clear();
}

void FontLibrary::Shutdown() {
    // Handles close while SDL_ttf still runs, hence before TTF_Quit. Font pointers handed out
    // earlier dangle once the faces are cleared, and the raised generation tells text caches to
    // start afresh.
    CloseHandles();
    _atlas.Clear();
    _fallbacks.clear();
    _faces.clear();
    if (_startedTtf) {
        TTF_Quit();
        _startedTtf = false;
    }
    _state = State::Untried;
    _error.clear();
    ++_generation;
}

Font* FontLibrary::Regular() {
    if (_state == State::Untried) {
        std::string ignored;
        Initialize(ignored);
    }
    return _state == State::Ready ? _faces[0].get() : nullptr;
}

Font* FontLibrary::Bold() {
    if (_state == State::Untried) {
        std::string ignored;
        Initialize(ignored);
    }
    return _state == State::Ready ? _faces[1].get() : nullptr;
}

int FontLibrary::StyleBits(const Font& face, bool bold, bool italic) {
    int style = TTF_STYLE_NORMAL;
    // Bold is synthesised only for a face that is not bold already: the bold UI face gets no extra
    // weight, a regular fallback does.
    if (bold && !face._isBoldFace) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    return style;
}

TTF_Font* FontLibrary::Handle(const Font& font, int pixelSize, int style) {
    const HandleKey key{&font, pixelSize, style};
    if (auto found = _handles.find(key); found != _handles.end()) return found->second;
    if (_handles.size() >= kMaxHandles) {
        // Nothing keeps a handle across calls, so closing them all is safe; the common sizes reopen.
        CloseHandles();
    }
    TTF_Font* handle = TTF_OpenFont(font._path.c_str(), pixelSize);
    if (handle == nullptr) return nullptr;
    TTF_SetFontHinting(handle, TTF_HINTING_LIGHT);
    TTF_SetFontStyle(handle, style);
    TTF_SetFontKerning(handle, 1);
    _handles.emplace(key, handle);
    return handle;
}

// Returns a face and style, not a handle, because opening fallbacks can make Handle close the one
// taken before; the callers fetch theirs afterwards. Fallbacks are tried in the order added, and
// the first with the glyph wins.
FontLibrary::Resolved FontLibrary::Resolve(Font& font, char32_t codePoint, int pixelSize, bool bold,
                                           bool italic) {
    Font* primary = bold ? font.BoldFace() : &font;
    const Resolved asked{primary, StyleBits(*primary, bold, italic)};
    TTF_Font* handle = Handle(*primary, pixelSize, asked.style);
    if (handle == nullptr || TTF_GlyphIsProvided32(handle, codePoint) != 0) return asked;
    for (Font* fallback : _fallbacks) {
        const int style = StyleBits(*fallback, bold, italic);
        TTF_Font* other = Handle(*fallback, pixelSize, style);
        if (other != nullptr && TTF_GlyphIsProvided32(other, codePoint) != 0) return {fallback, style};
    }
    return asked;
}

bool FontLibrary::HasGlyph(Font& font, char32_t codePoint) {
    const Resolved resolved = Resolve(font, codePoint, 16, false, false);
    TTF_Font* handle = Handle(*resolved.font, 16, resolved.style);
    // Resolve hands back the asked face even when no face has the glyph, so the answer has to be
    // checked once more.
    return handle != nullptr && TTF_GlyphIsProvided32(handle, codePoint) != 0;
}

FontPixelMetrics FontLibrary::Metrics(Font& font, int pixelSize, bool bold, bool italic) {
    // Clamped before the lookup, so 5000 and 1024 share one strike.
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    GlyphAtlas::Strike& strike = _atlas.StrikeFor({&font, pixelSize, bold, italic});
    if (strike.metrics) return *strike.metrics;
    Font* face = bold ? font.BoldFace() : &font;
    TTF_Font* handle = Handle(*face, pixelSize, StyleBits(*face, bold, italic));
    // A face that cannot open at this size is tried again next time.
    if (handle == nullptr) return {pixelSize, 0, pixelSize};
    // SDL_ttf reports descent as negative below the baseline, so -4 becomes 4.
    strike.metrics =
        FontPixelMetrics{TTF_FontAscent(handle), -TTF_FontDescent(handle), TTF_FontLineSkip(handle)};
    return *strike.metrics;
}

int FontLibrary::Advance(Font& font, char32_t previous, char32_t codePoint, int pixelSize, bool bold,
                         bool italic) {
    if (IsInvisibleControl(codePoint)) return 0;
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    // The previous character is part of the lookup because its kerning is folded into the stored
    // advance.
    if (const auto known =
            _atlas.StrikeFor({&font, pixelSize, bold, italic}).FindAdvance(previous, codePoint)) {
        return *known;
    }
    int advance = 0;
    if (codePoint == U'\t') {
        // Measured with no previous character, so a tab is not kerned: a 5 pixel space gives 20.
        advance = 4 * Advance(font, 0, U' ', pixelSize, bold, italic);
    } else {
        const Resolved resolved = Resolve(font, codePoint, pixelSize, bold, italic);
        TTF_Font* handle = Handle(*resolved.font, pixelSize, resolved.style);
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        if (handle != nullptr &&
            TTF_GlyphMetrics32(handle, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            advance = 0;
        }
        if (handle != nullptr && previous != 0 && !IsInvisibleControl(previous) &&
            Resolve(font, previous, pixelSize, bold, italic).font == resolved.font) {
            advance += TTF_GetFontKerningSizeGlyphs32(handle, previous, codePoint);
        }
    }
    // Asked for again: the tab's recursion may have made the strike or dropped others.
    _atlas.StrikeFor({&font, pixelSize, bold, italic}).AddAdvance(previous, codePoint, advance);
    return advance;
}

const GlyphBitmap* FontLibrary::Glyph(Font& font, char32_t codePoint, int pixelSize, bool bold, bool italic) {
    if (IsInvisibleControl(codePoint) || codePoint == U'\t' || codePoint == U' ') return nullptr;
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    const GlyphAtlas::StrikeKey key{&font, pixelSize, bold, italic};
    // Two levels of pointer: a null outer one means not rasterised yet, while a null inner one is
    // a stored answer for a glyph without ink and is returned as such.
    if (const GlyphBitmap* const* found = _atlas.StrikeFor(key).FindGlyph(codePoint)) {
        _atlas.NoteGlyphHit();
        return *found;
    }
    std::optional<GlyphBitmap> bitmap;
    const Resolved resolved = Resolve(font, codePoint, pixelSize, bold, italic);
    TTF_Font* handle = Handle(*resolved.font, pixelSize, resolved.style);
    // Drawn in white, so the alpha channel alone carries the coverage.
    SDL_Surface* surface = handle != nullptr
                               ? TTF_RenderGlyph32_Blended(handle, codePoint, SDL_Color{255, 255, 255, 255})
                               : nullptr;
    // alphaAt reads alpha from the top byte of a 32-bit pixel, which holds for ARGB8888. A failed
    // conversion leaves null and ends as no ink.
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (surface != nullptr) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_GlyphMetrics32(handle, codePoint, &minX, &maxX, &minY, &maxY, &advance);
        SDL_LockSurface(surface);
        auto alphaAt = [&](int x, int y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * surface->pitch);
            return static_cast<std::uint8_t>(row[x] >> 24);
        };
        // The glyph's surface starts at the line's top (ascent above the baseline) and, for a glyph that
        // reaches left of the pen, at its left edge; only the inked part is kept.
        int left = surface->w, right = -1, top = surface->h, bottom = -1;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (alphaAt(x, y) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // `right` is still -1 when no pixel had ink; the bitmap then stays unset.
        if (right >= 0) {
            GlyphBitmap glyph;
            // Both edges are inclusive: ink from column 2 to 6 is 5 wide.
            glyph.width = right - left + 1;
            glyph.height = bottom - top + 1;
            // With minX -2 the surface starts 2 left of the pen, so ink in column 0 gives -2; with
            // minX 1 it starts at the pen, and ink in column 1 gives 1.
            glyph.left = std::min(0, minX) + left;
            // With an ascent of 15 and ink from row 4 on, the top edge is 11 above the baseline.
            glyph.top = TTF_FontAscent(handle) - top;
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                                  static_cast<std::size_t>(glyph.height));
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] =
                        alphaAt(left + x, top + y);
                }
            }
            bitmap = std::move(glyph);
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    // Stored under the face asked for, not the fallback that drew it, so a later hit skips
    // Resolve. An unset bitmap is stored too.
    GlyphAtlas::Strike& strike = _atlas.StrikeFor(key);
    const GlyphBitmap* stored = strike.AddGlyph(codePoint, std::move(bitmap));
    _atlas.NoteRasterised(strike);
    return stored;
}

}  // namespace Engine
