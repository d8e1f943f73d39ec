// levelgen's line decoding and word filters on raw bytes. The first byte picks a shipped language
// config (its locale, alphabet and fold map) and, with its top bit, the other encoding; the rest is a
// word list. A kept word must be 3..10 letters of the alphabet; nothing may crash or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/levelgen/LanguageConfig.h"
#include "tools/levelgen/WordFilter.h"
#include "tools/levelgen/WordList.h"

namespace {

const std::vector<LevelGen::LanguageConfig>& Configs() {
    static const std::vector<LevelGen::LanguageConfig> configs = [] {
        auto loaded = LevelGen::LanguageConfig::LoadAll(LEVELGEN_LANGUAGES_DIR);
        if (loaded.empty()) std::abort();
        return loaded;
    }();
    return configs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    LevelGen::LanguageConfig config = Configs()[(data[0] & 0x7F) % Configs().size()];
    if (data[0] & 0x80) {
        config.encoding = config.encoding == LevelGen::Encoding::Utf8 ? LevelGen::Encoding::Latin1
                                                                      : LevelGen::Encoding::Utf8;
    }
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    auto names = LevelGen::WordFilter::CapitalisedEntries(bytes, config.encoding);
    LevelGen::WordFilter filter(config, &names);
    std::string word;
    LevelGen::ForEachLine(bytes, [&](std::string_view line) {
        if (filter.Filter(line, word) != LevelGen::LineVerdict::Kept) return;
        if (word.size() < 3 || word.size() > 10) std::abort();
        for (char letter : word) {
            if (static_cast<unsigned char>(letter) >= config.alphabet.Size()) std::abort();
        }
    });
    LevelGen::WordList list = LevelGen::WordList::Build(bytes, config);
    if (list.counts.lines < list.words.size()) std::abort();
    return 0;
}
