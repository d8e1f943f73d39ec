/*
 * Turns a locale name into one of the engine's language numbers, and such a number into its name.
 * A locale is cut down in stages: code set and modifier go first, then the first separator parts
 * language from territory, and both are lowered. Chinese is decided by territory; other languages
 * are looked up in kCodes by text. Names come from kNames by position instead, so a new member
 * needs a name at its own number as well as a code row if locales are to reach it.
 */
#include "engine/SystemLanguage.h"

#include <array>
#include <string>

namespace Engine {
namespace {

// Codes must be written in lower case, since they are compared with text that AsciiLower has
// already folded; a row spelled "PT" would never match.
struct CodeLanguage {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes, plus the withdrawn ones older systems still report (iw, in, sh).
constexpr std::array kCodes{
    CodeLanguage{"af", SystemLanguage::Afrikaans},     CodeLanguage{"ar", SystemLanguage::Arabic},
    CodeLanguage{"eu", SystemLanguage::Basque},        CodeLanguage{"be", SystemLanguage::Belarusian},
    CodeLanguage{"bg", SystemLanguage::Bulgarian},     CodeLanguage{"ca", SystemLanguage::Catalan},
    CodeLanguage{"cs", SystemLanguage::Czech},         CodeLanguage{"da", SystemLanguage::Danish},
    CodeLanguage{"nl", SystemLanguage::Dutch},         CodeLanguage{"en", SystemLanguage::English},
    CodeLanguage{"et", SystemLanguage::Estonian},      CodeLanguage{"fo", SystemLanguage::Faroese},
    CodeLanguage{"fi", SystemLanguage::Finnish},       CodeLanguage{"fr", SystemLanguage::French},
    CodeLanguage{"de", SystemLanguage::German},        CodeLanguage{"el", SystemLanguage::Greek},
    CodeLanguage{"he", SystemLanguage::Hebrew},        CodeLanguage{"iw", SystemLanguage::Hebrew},
    CodeLanguage{"hu", SystemLanguage::Hungarian},     CodeLanguage{"is", SystemLanguage::Icelandic},
    CodeLanguage{"id", SystemLanguage::Indonesian},    CodeLanguage{"in", SystemLanguage::Indonesian},
    CodeLanguage{"it", SystemLanguage::Italian},       CodeLanguage{"ja", SystemLanguage::Japanese},
    CodeLanguage{"ko", SystemLanguage::Korean},        CodeLanguage{"lv", SystemLanguage::Latvian},
    CodeLanguage{"lt", SystemLanguage::Lithuanian},    CodeLanguage{"nb", SystemLanguage::Norwegian},
    CodeLanguage{"nn", SystemLanguage::Norwegian},     CodeLanguage{"no", SystemLanguage::Norwegian},
    CodeLanguage{"pl", SystemLanguage::Polish},        CodeLanguage{"pt", SystemLanguage::Portuguese},
    CodeLanguage{"ro", SystemLanguage::Romanian},      CodeLanguage{"ru", SystemLanguage::Russian},
    CodeLanguage{"sr", SystemLanguage::SerboCroatian}, CodeLanguage{"hr", SystemLanguage::SerboCroatian},
    CodeLanguage{"bs", SystemLanguage::SerboCroatian}, CodeLanguage{"sh", SystemLanguage::SerboCroatian},
    CodeLanguage{"sk", SystemLanguage::Slovak},        CodeLanguage{"sl", SystemLanguage::Slovenian},
    CodeLanguage{"es", SystemLanguage::Spanish},       CodeLanguage{"sv", SystemLanguage::Swedish},
    CodeLanguage{"th", SystemLanguage::Thai},          CodeLanguage{"tr", SystemLanguage::Turkish},
    CodeLanguage{"uk", SystemLanguage::Ukrainian},     CodeLanguage{"vi", SystemLanguage::Vietnamese},
    CodeLanguage{"hi", SystemLanguage::Hindi},
};

// Folds only A to Z, whatever C locale the process has set, and leaves other bytes as they are, so
// parts of a multi-byte character pass through unchanged.
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Indexed by the member's number, which runs without gaps from 0 to Unknown.
constexpr std::array<std::string_view, 44> kNames{
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Hindi",
    "Unknown",
};

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Without a "." or "@" the search gives npos, and substr then keeps the whole text.
    // "pt_BR.UTF-8" becomes "pt_BR".
    std::string_view rest = locale.substr(0, locale.find_first_of(".@"));
    size_t separator = rest.find_first_of("_-");
    std::string language = AsciiLower(rest.substr(0, separator));
    // A bare code such as "pt" has no separator. npos + 1 wraps to 0, so without this test the
    // language itself would be taken for the territory.
    std::string territory =
        separator == std::string_view::npos ? std::string() : AsciiLower(rest.substr(separator + 1));

    // kCodes has no row for "zh", so this must come before the search. A bare "zh" has an empty
    // territory and gives ChineseSimplified; the plain Chinese member is never returned here.
    if (language == "zh") {
        return territory == "tw" || territory == "hk" ? SystemLanguage::ChineseTraditional
                                                      : SystemLanguage::ChineseSimplified;
    }
    for (const CodeLanguage& entry : kCodes) {
        // The whole code has to match, not a prefix: "fil_PH" gives Unknown, not Finnish.
        if (entry.code == language) return entry.language;
    }
    return SystemLanguage::Unknown;
}

std::string SystemLanguageName(SystemLanguage language) {
    const auto number = static_cast<std::int32_t>(language);
    // kNames has 44 entries, so 43 still finds "Unknown" while 44 and -1 fall through to their
    // decimal text.
    if (number >= 0 && static_cast<std::size_t>(number) < kNames.size()) return std::string(kNames[number]);
    return std::to_string(number);
}

}  // namespace Engine
