/*
 * Checks the layout store against layouts computed directly, and its least-recently-used container
 * against hand-traced cases and a plain list. The layout tests feed both paths the same synthetic
 * glyph measure, whose call count shows whether a request did any measuring, and read the hit and
 * miss counters to tell stored answers from new ones. The container tests follow entry counts,
 * byte totals and the order in which keys leave, since a look-up that finds a key changes what
 * goes next.
 */
#include "engine/ui/text/TextLayoutCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/text/LruCache.h"

namespace Engine {
namespace {

// Advances that depend on the pair, so a layout that measured the wrong neighbours shows it.
class PairMeasure : public ITextMeasure {
public:
    float Advance(char32_t previous, char32_t codePoint, const RunFont& font) override {
        ++calls;
        // The code point picks one of seven widths: 'V' is 86, and 86 % 7 = 2, so at size 14 it is
        // 14 * 0.5 = 7 wide, or 5 right after an 'A'.
        const float base = font.size * (0.4f + static_cast<float>(codePoint % 7) * 0.05f);
        return (font.bold ? base * 1.1f : base) - (previous == U'A' && codePoint == U'V' ? 2.0f : 0.0f);
    }
    FontMetrics Metrics(const RunFont& font) override {
        return {font.size * 0.8f, font.size * 0.2f, font.size * 1.2f};
    }
    // Counts advances, not metrics; a layout taken from the store leaves it unchanged.
    int calls = 0;
};

void ExpectSameLayout(const TextLayout& cached, const TextLayout& uncached, const std::string& what) {
    EXPECT_EQ(cached.LineInfos(), uncached.LineInfos()) << what;
    EXPECT_FLOAT_EQ(cached.Width(), uncached.Width()) << what;
    EXPECT_FLOAT_EQ(cached.Height(), uncached.Height()) << what;
    EXPECT_EQ(cached.Fits(), uncached.Fits()) << what;
    // The sizes must agree before the loop indexes both by one counter; a failed assertion leaves
    // this helper, and the calling test goes on.
    ASSERT_EQ(cached.Lines().size(), uncached.Lines().size()) << what;
    for (std::size_t i = 0; i < cached.Lines().size(); ++i) {
        EXPECT_EQ(cached.Lines()[i].firstGlyph, uncached.Lines()[i].firstGlyph) << what;
        EXPECT_EQ(cached.Lines()[i].glyphCount, uncached.Lines()[i].glyphCount) << what;
        EXPECT_FLOAT_EQ(cached.Lines()[i].x, uncached.Lines()[i].x) << what;
        EXPECT_FLOAT_EQ(cached.Lines()[i].ascent, uncached.Lines()[i].ascent) << what;
    }
    ASSERT_EQ(cached.Glyphs().size(), uncached.Glyphs().size()) << what;
    for (std::size_t i = 0; i < cached.Glyphs().size(); ++i) {
        const LaidOutGlyph& a = cached.Glyphs()[i];
        const LaidOutGlyph& b = uncached.Glyphs()[i];
        EXPECT_EQ(a.codePoint, b.codePoint) << what << " glyph " << i;
        EXPECT_EQ(a.character, b.character) << what << " glyph " << i;
        EXPECT_EQ(a.styleId, b.styleId) << what << " glyph " << i;
        EXPECT_FLOAT_EQ(a.x, b.x) << what << " glyph " << i;
        EXPECT_FLOAT_EQ(a.advance, b.advance) << what << " glyph " << i;
    }
}

// Each text is laid out directly, with the fit's ratio worked out by hand, and through the cache,
// which must give the same glyphs. Then the same key is asked for again, to tell a stored answer
// from a recomputed one.
TEST(TextLayoutCacheTest, ACachedLayoutIsTheUncachedLayout) {
    std::string veryLong;
    for (int i = 0; i < 400; ++i) veryLong += "word" + std::to_string(i) + (i % 37 == 0 ? "\n" : " ");
    const std::vector<std::string> texts = {
        "",
        "plain words that wrap across the box",
        "<b>bold</b> and <i>italic</i> <color=#FF000080>red</color> <size=30>big</size> <a href=k>link</a>",
        "unclosed <b>bold and </i>stray close",
        "first\nsecond\n\nfourth after an empty line\n",
        "\u200F\u05E9\u05DC\u05D5\u05DD \u202Bembedded\u202C mark\u200E",
        "emoji \U0001F600\U0001F44D\U0001F3FD and a flag \U0001F1F5\U0001F1F1",
        "AVAVAV kerned pairs",
        "\t tabs\tand   spaces   ",
        veryLong,
    };
    struct Setting {
        const char* name;
        TextLayoutSettings settings;
        bool bestFit;
    };
    TextLayoutSettings wrap;
    wrap.width = 120.0f;
    wrap.height = 60.0f;
    wrap.fontSize = 14.0f;
    TextLayoutSettings overflow = wrap;
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    overflow.alignment = TextAnchor::MiddleCenter;
    TextLayoutSettings ellipsis = wrap;
    ellipsis.verticalOverflow = VerticalWrapMode::Ellipsis;
    ellipsis.alignment = TextAnchor::LowerRight;
    ellipsis.bold = true;
    ellipsis.lineSpacing = 1.5f;
    const std::vector<Setting> settings = {{"wrap", wrap, false},
                                           {"overflow", overflow, false},
                                           {"ellipsis", ellipsis, false},
                                           {"best fit", wrap, true}};

    TextLayoutCache cache;
    for (const Setting& setting : settings) {
        for (const std::string& text : texts) {
            const std::string what = std::string(setting.name) + ": " + text.substr(0, 40);
            TextLayoutKey key;
            key.settings = setting.settings;
            key.bestFit = setting.bestFit;
            key.minSize = 6;
            key.maxSize = 40;
            key.text = text;
            PairMeasure measure;
            const RichText parsed = RichText::Parse(text, true);
            TextLayoutSettings uncachedSettings = setting.settings;
            if (setting.bestFit) {
                const int size = TextLayout::BestFitSize(parsed, uncachedSettings, 6, 40, measure);
                // Repeats what the cache does on a miss: the fitted size over the base of 14, read
                // from the untouched settings.
                uncachedSettings.markupSizeScale = static_cast<float>(size) / setting.settings.fontSize;
                uncachedSettings.fontSize = static_cast<float>(size);
            }
            const TextLayout uncached = TextLayout::Compute(parsed, uncachedSettings, measure);

            const auto first = cache.Layout(key, measure);
            ExpectSameLayout(first->layout, uncached, what);
            EXPECT_EQ(first->appliedSize, uncachedSettings.fontSize) << what;
            EXPECT_EQ(first->parsed.Characters(), parsed.Characters()) << what;
            // Asked again, the same entry answers without measuring anything.
            const int measured = measure.calls;
            const auto again = cache.Layout(key, measure);
            EXPECT_EQ(again, first) << what;
            EXPECT_EQ(measure.calls, measured) << what;
        }
    }
    // Ten texts under four settings make 40 hits, one for each second request; a first request
    // that hit another setting's entry would raise the count.
    EXPECT_EQ(cache.Counters().layoutHits, texts.size() * settings.size());
}

// Changes one key field at a time from a stored base key; a field left out of equality would
// return the base entry and leave the miss count as it was.
TEST(TextLayoutCacheTest, ChangingSizeStyleBoxOrFaceMissesTheCache) {
    TextLayoutCache cache;
    PairMeasure measure;
    TextLayoutKey key;
    key.settings.width = 200.0f;
    key.settings.height = 40.0f;
    key.settings.fontSize = 14.0f;
    key.text = "<b>Score</b> 1200";
    // Held for the whole test, so no later layout can be placed at its address and pass for it.
    const auto base = cache.Layout(key, measure);
    struct Change {
        const char* name;
        void (*apply)(TextLayoutKey&);
    };
    // The face case uses the key's own address merely as a different identity; the cache hashes
    // and compares that pointer and does not follow it.
    const std::vector<Change> changes = {
        {"font size", [](TextLayoutKey& k) { k.settings.fontSize = 15.0f; }},
        {"bold", [](TextLayoutKey& k) { k.settings.bold = true; }},
        {"italic", [](TextLayoutKey& k) { k.settings.italic = true; }},
        {"width", [](TextLayoutKey& k) { k.settings.width = 100.0f; }},
        {"alignment", [](TextLayoutKey& k) { k.settings.alignment = TextAnchor::UpperRight; }},
        {"pixel density", [](TextLayoutKey& k) { k.scale = 2.0f; }},
        {"face", [](TextLayoutKey& k) { k.measure = &k; }},
        {"face generation", [](TextLayoutKey& k) { k.generation = 7; }},
        {"rich text off", [](TextLayoutKey& k) { k.richText = false; }},
        {"best fit", [](TextLayoutKey& k) { k.bestFit = true; }},
        {"text", [](TextLayoutKey& k) { k.text += "0"; }},
    };
    for (const Change& change : changes) {
        TextLayoutKey changed = key;
        change.apply(changed);
        const std::uint64_t misses = cache.Counters().layoutMisses;
        const auto layout = cache.Layout(changed, measure);
        EXPECT_EQ(cache.Counters().layoutMisses, misses + 1) << change.name;
        EXPECT_NE(layout, base) << change.name;
    }
    // Auto-size bounds only matter with auto-size on.
    TextLayoutKey bounds = key;
    bounds.minSize = 3;
    EXPECT_EQ(cache.Layout(bounds, measure), base);
}

TEST(LruCacheTest, BoundsHoldAndTheLeastRecentlyUsedGoesFirst) {
    LruCache<int, std::string> cache(3, 1000);
    for (int key = 0; key < 3; ++key) cache.Insert(key, std::make_shared<const std::string>("v"), 10);
    ASSERT_NE(cache.Find(0), nullptr);  // 0 is now the most recent; 1 the oldest
    // Use order is 0, 2, 1 before this insert, so the fourth entry pushes out 1.
    cache.Insert(3, std::make_shared<const std::string>("v"), 10);
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Find(1), nullptr);
    EXPECT_NE(cache.Find(0), nullptr);
    EXPECT_NE(cache.Find(2), nullptr);
    EXPECT_NE(cache.Find(3), nullptr);

    // The byte bound: heavy entries push out as many as they must, and one heavier than the bound alone
    // is not kept.
    cache.SetCapacity(100, 100);
    const auto held = cache.Find(2);
    // The three held entries weigh 30, so this one makes 115. Dropping 0 leaves 105 and dropping 3
    // leaves 95, which fits: 4 and the just-read 2 remain.
    cache.Insert(4, std::make_shared<const std::string>("heavy"), 85);
    EXPECT_LE(cache.Bytes(), 100u);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_NE(cache.Find(4), nullptr);
    cache.Insert(5, std::make_shared<const std::string>("too heavy"), 101);
    EXPECT_EQ(cache.Find(5), nullptr);
    EXPECT_LE(cache.Bytes(), 100u);
    // A dropped value stays valid for whoever holds it.
    cache.Clear();
    EXPECT_EQ(*held, "v");
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);

    // Replacing a key keeps one entry and its new weight.
    cache.Insert(6, std::make_shared<const std::string>("a"), 30);
    // The old weight of 30 must leave the total, or it would read 70.
    cache.Insert(6, std::make_shared<const std::string>("b"), 40);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 40u);
    EXPECT_EQ(*cache.Find(6), "b");
}

// Keys whose hashes collide in runs, so look-ups probe past each other and dropping one entry moves
// others back: a long mixed sequence of finds and inserts keeps the cache equal to a plain list kept in
// use order, entry by entry, with the bounds holding throughout.
TEST(LruCacheTest, CollidingKeysBehaveAsAPlainListInUseOrder) {
    // Seven hash values for 90 keys, so each is shared by 12 or 13 of them.
    struct FewHashes {
        std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 7) * 3; }
    };
    // Weights run from 1 to 60, 30.5 on average, so forty entries tend to weigh about 1220: the
    // byte bound of 1000 often acts before the entry bound does.
    constexpr std::size_t kEntries = 40;
    LruCache<int, int, FewHashes> cache(kEntries, 1000);
    std::list<std::pair<int, std::size_t>> model;  // key and weight, most recent first
    std::size_t modelBytes = 0;
    std::uint32_t seed = 12345;
    // A fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so a
    // failing step can be repeated. The low eight bits are dropped because they repeat with short
    // periods.
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 5000; ++step) {
        const int key = static_cast<int>(next(90));
        const auto held =
            std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
        if (next(3) == 0) {
            const std::size_t bytes = 1 + next(60);
            if (held != model.end()) {
                modelBytes -= held->second;
                model.erase(held);
            }
            model.emplace_front(key, bytes);
            modelBytes += bytes;
            // The list evicts from the back until both bounds hold. The new entry stays, as its
            // weight is at most 60.
            while (model.size() > kEntries || modelBytes > 1000) {
                modelBytes -= model.back().second;
                model.pop_back();
            }
            cache.Insert(key, std::make_shared<const int>(key * 10), bytes);
        } else {
            const auto found = cache.Find(key);
            ASSERT_EQ(found != nullptr, held != model.end()) << "step " << step << ", key " << key;
            if (found) {
                ASSERT_EQ(*found, key * 10);
                // A look-up that finds the key makes it the most recent; splice moves the node
                // without invalidating the iterator.
                model.splice(model.begin(), model, held);
            }
        }
        ASSERT_EQ(cache.Count(), model.size()) << "step " << step;
        ASSERT_EQ(cache.Bytes(), modelBytes) << "step " << step;
    }
    // The order of use decides what goes next: the model's oldest leaves first.
    std::vector<int> oldestFirst;
    for (auto at = model.rbegin(); at != model.rend(); ++at) oldestFirst.push_back(at->first);
    cache.SetCapacity(kEntries, 1000);
    // Reading the keys from oldest to newest ends with the same order as before, so this checks
    // that each is present without disturbing what the next loop expects.
    for (int key : oldestFirst) {
        ASSERT_NE(cache.Find(key), nullptr) << key;
    }
    // The test comes before the decrement, so keep runs from one below the size down to 0. With 33
    // entries, a capacity of 32 must drop index 0, a capacity of 31 index 1, and so on.
    for (std::size_t keep = oldestFirst.size(); keep-- > 0;) {
        cache.SetCapacity(keep, 1000);
        EXPECT_EQ(cache.Find(oldestFirst[oldestFirst.size() - 1 - keep]), nullptr) << keep;
    }
    EXPECT_EQ(cache.Count(), 0u);
}

TEST(TextLayoutCacheTest, ManyTextsStayWithinTheBounds) {
    TextLayoutCache cache;
    cache.SetCapacity(50, 64u << 10);
    PairMeasure measure;
    TextLayoutKey key;
    key.settings.width = 300.0f;
    key.settings.fontSize = 14.0f;
    for (int i = 0; i < 500; ++i) {
        // The padding grows from 0 to 89 characters and starts over, so entry weights vary. For i
        // = 0 the text is exactly "row 0", which is looked up again at the end.
        key.text = "row " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), 'x');
        cache.Layout(key, measure);
        ASSERT_LE(cache.Counters().layouts, 50u);
        ASSERT_LE(cache.Counters().layoutBytes, 64u << 10);
    }
    // The most recent text is still there; the first long gone.
    const std::uint64_t misses = cache.Counters().layoutMisses;
    cache.Layout(key, measure);
    EXPECT_EQ(cache.Counters().layoutMisses, misses);
    key.text = "row 0";
    cache.Layout(key, measure);
    EXPECT_EQ(cache.Counters().layoutMisses, misses + 1);
}

}  // namespace
}  // namespace Engine
