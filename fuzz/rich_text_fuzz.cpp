// Arbitrary markup through the rich-text parser and the line layout at random box sizes: no crash, line
// starts begin at 0, rise strictly and stay inside the text as set, and every placed glyph is a character
// of the parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"

namespace {

using namespace Engine;

// Uses abort instead of assert, so the checks also run in builds that define NDEBUG.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Advances that vary with the character and the style, zero for some, like a real face's.
class VaryingMeasure : public ITextMeasure {
public:
    // At size 10, 'a' (97 % 7 = 6) advances 6, or 7.2 in bold, and 'b' (98 % 7 = 0) advances 0. A
    // repeated character loses 0.5, so the second 'b' of "bb" has a negative advance.
    float Advance(char32_t previous, char32_t codePoint, const RunFont& font) override {
        const float base = static_cast<float>(codePoint % 7) * font.size / 10.0f;
        const float kerning = previous == codePoint ? -0.5f : 0.0f;
        return (font.bold ? base * 1.2f : base) + kerning;
    }
    FontMetrics Metrics(const RunFont& font) override {
        return {font.size * 0.8f, font.size * 0.2f, font.size};
    }
};

void Check(const RichText& text, const TextLayoutSettings& settings) {
    VaryingMeasure measure;
    const TextLayout layout = TextLayout::Compute(text, settings, measure);
    int previous = -1;
    for (const LaidOutLine& line : layout.Lines()) {
        const int start = line.info.startCharIdx;
        // previous is -1 only before the first line, which must start at 0; each later start must
        // be greater than the one before.
        Require(previous < 0 ? start == 0 : start > previous);
        // Equality is allowed: a line may start just past the last character.
        Require(start <= text.SourceLength());
        previous = start;
        Require(line.firstGlyph >= 0 && line.glyphCount >= 0);
        Require(static_cast<std::size_t>(line.firstGlyph + line.glyphCount) <= layout.Glyphs().size());
        for (int i = 0; i < line.glyphCount; ++i) {
            const LaidOutGlyph& glyph = layout.Glyphs()[static_cast<std::size_t>(line.firstGlyph + i)];
            // A glyph may carry -1 instead of a character index; it has no source position, so the
            // next check skips it.
            Require(glyph.character >= -1 && glyph.character < text.Count());
            if (glyph.character >= 0) Require(text.SourceIndexOf(glyph.character) >= start);
        }
    }
    // Even an empty text must give one line.
    Require(!layout.Lines().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Three bytes hold the settings; exactly three leave an empty source, which is still laid out.
    if (size < 3) return 0;
    const std::uint8_t flags = data[0];
    const float width = static_cast<float>(data[1]) / 4.0f;
    const float height = static_cast<float>(data[2]) / 2.0f;
    const std::string_view source(reinterpret_cast<const char*>(data + 3), size - 3);
    const RichText text = RichText::Parse(source, (flags & 1) != 0);
    Require(text.SourceLength() >= text.Count());
    for (int i = 0; i + 1 < text.Count(); ++i) Require(text.SourceIndexOf(i) < text.SourceIndexOf(i + 1));
    (void)text.Runs();

    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    // The high four flag bits give sizes 1 to 16.
    settings.fontSize = static_cast<float>((flags >> 4) + 1);
    settings.horizontalOverflow = (flags & 2) != 0 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    // Two bits can hold 3, which the remainder folds back to 0, keeping the cast within 0 to 2.
    settings.verticalOverflow = static_cast<VerticalWrapMode>(((flags >> 2) & 3) % 3);
    settings.alignment = static_cast<TextAnchor>(data[2] % 9);
    Check(text, settings);
    settings.width = width * 7.0f;
    Check(text, settings);
    settings.width = 0.0f;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    Check(text, settings);
    VaryingMeasure measure;
    // Runs with the zero width set above, so the result must stay within 1 to 40 even when the box
    // has no room.
    const int best = TextLayout::BestFitSize(text, settings, 1, 40, measure);
    Require(best >= 1 && best <= 40);
    return 0;
}
