/*
 * Forwards the font calls to the one FontLibrary, which owns the faces, the open handles and the
 * cached glyphs. A Font itself holds just its path, its name, whether it is a bold face and which
 * face stands in for bold, so the calls on a face pass `*this` along for the library to look up.
 */
#include "engine/render/Font.h"

#include <cmath>
#include <utility>

#include "engine/render/FontLibrary.h"

namespace Engine {

Font::Font(std::string path, std::string name, bool isBoldFace)
    : _path(std::move(path)), _name(std::move(name)), _isBoldFace(isBoldFace) {}

Font::~Font() = default;

bool Font::Initialize(std::string& error) { return FontLibrary::Instance().Initialize(error); }
bool Font::IsInitialized() { return FontLibrary::Instance().IsInitialized(); }
void Font::SetSearchFolders(std::vector<std::filesystem::path> folders) {
    FontLibrary::Instance().SetSearchFolders(std::move(folders));
}
void Font::Shutdown() { FontLibrary::Instance().Shutdown(); }
std::uint64_t Font::Generation() { return FontLibrary::Instance().Generation(); }
Font* Font::Regular() { return FontLibrary::Instance().Regular(); }
Font* Font::Bold() { return FontLibrary::Instance().Bold(); }
bool Font::AddFallback(const std::filesystem::path& path, std::string& error) {
    return FontLibrary::Instance().AddFallback(path, error);
}

FontPixelMetrics Font::Metrics(int pixelSize, bool bold, bool italic) {
    return FontLibrary::Instance().Metrics(*this, pixelSize, bold, italic);
}
int Font::Advance(char32_t previous, char32_t codePoint, int pixelSize, bool bold, bool italic) {
    return FontLibrary::Instance().Advance(*this, previous, codePoint, pixelSize, bold, italic);
}
const GlyphBitmap* Font::Glyph(char32_t codePoint, int pixelSize, bool bold, bool italic) {
    return FontLibrary::Instance().Glyph(*this, codePoint, pixelSize, bold, italic);
}
bool Font::HasGlyph(char32_t codePoint) { return FontLibrary::Instance().HasGlyph(*this, codePoint); }

int Font::ClampPixelSize(float pixels) {
    // NaN and both infinities end up at 1, not at the maximum, and must be caught before lround.
    // Otherwise 0.4 gives 1, 12.5 rounds away from zero to 13, and 5000 gives 1024.
    if (!std::isfinite(pixels) || pixels < 1.0f) return 1;
    if (pixels > static_cast<float>(kMaxPixelSize)) return kMaxPixelSize;
    return static_cast<int>(std::lround(pixels));
}

}  // namespace Engine
