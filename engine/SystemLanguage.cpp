#include "engine/SystemLanguage.h"

#include <array>
#include <string>

namespace Engine {
namespace {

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

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    std::string_view rest = locale.substr(0, locale.find_first_of(".@"));
    size_t separator = rest.find_first_of("_-");
    std::string language = AsciiLower(rest.substr(0, separator));
    std::string territory =
        separator == std::string_view::npos ? std::string() : AsciiLower(rest.substr(separator + 1));

    if (language == "zh") {
        return territory == "tw" || territory == "hk" ? SystemLanguage::ChineseTraditional
                                                      : SystemLanguage::ChineseSimplified;
    }
    for (const CodeLanguage& entry : kCodes) {
        if (entry.code == language) return entry.language;
    }
    return SystemLanguage::Unknown;
}

}  // namespace Engine
