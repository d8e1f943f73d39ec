/*
 * Registers the languages with the runtime and converts between them, their names and their
 * numbers. Both name conversions read the registered members, so a name counts only if it is
 * listed here. Device numbers and stored text have separate functions because they agree on
 * numbers only up to 38.
 */
#include "sdk/data/Language.h"

#include <charconv>

#include "runtime/Enum.h"

namespace Zorv::Ostrel::GameData {

RT_DEFINE_ENUM(Language, "Zorv.Ostrel.GameData.Language", "Ostrel.Core") {
    RT_ENUM_MEMBER(Afrikaans);
    RT_ENUM_MEMBER(Arabic);
    RT_ENUM_MEMBER(Bulgarian);
    RT_ENUM_MEMBER(Czech);
    RT_ENUM_MEMBER(Danish);
    RT_ENUM_MEMBER(Dutch);
    RT_ENUM_MEMBER(English);
    RT_ENUM_MEMBER(Finnish);
    RT_ENUM_MEMBER(French);
    RT_ENUM_MEMBER(German);
    RT_ENUM_MEMBER(Greek);
    RT_ENUM_MEMBER(Hebrew);
    RT_ENUM_MEMBER(Hungarian);
    RT_ENUM_MEMBER(Icelandic);
    RT_ENUM_MEMBER(Indonesian);
    RT_ENUM_MEMBER(Italian);
    RT_ENUM_MEMBER(Japanese);
    RT_ENUM_MEMBER(Korean);
    RT_ENUM_MEMBER(Latvian);
    RT_ENUM_MEMBER(Lithuanian);
    RT_ENUM_MEMBER(Norwegian);
    RT_ENUM_MEMBER(Polish);
    RT_ENUM_MEMBER(Portuguese);
    RT_ENUM_MEMBER(PortuguesePortugal);
    RT_ENUM_MEMBER(Romanian);
    RT_ENUM_MEMBER(Russian);
    RT_ENUM_MEMBER(SerboCroatian);
    RT_ENUM_MEMBER(Slovak);
    RT_ENUM_MEMBER(Slovenian);
    RT_ENUM_MEMBER(Spanish);
    RT_ENUM_MEMBER(Swedish);
    RT_ENUM_MEMBER(Turkish);
    RT_ENUM_MEMBER(Ukrainian);
    RT_ENUM_MEMBER(Albanian);
    RT_ENUM_MEMBER(Azerbaijani);
    RT_ENUM_MEMBER(Kazakh);
    RT_ENUM_MEMBER(Malay);
}

namespace {

bool IsMember(std::int32_t value) { return System::Enum::IsDefined(static_cast<Language>(value)); }

}  // namespace

std::optional<Language> LanguageFromSystemLanguage(int systemLanguage) {
    // Both tests are needed: 40 is a defined member but lies above the shared range, while 36 is
    // within it and has no member.
    if (systemLanguage < 0 || systemLanguage > 38 || !IsMember(systemLanguage)) return std::nullopt;
    return static_cast<Language>(systemLanguage);
}

std::string LanguageName(Language language) { return System::Enum::ToString(language); }

std::optional<Language> LanguageNamed(std::string_view name) {
    for (const System::EnumMember& member : System::TypeOf<Language>().EnumMembers()->Members()) {
        if (member.name == name) return static_cast<Language>(static_cast<std::int32_t>(member.bits));
    }
    return std::nullopt;
}

std::optional<Language> ParseLanguage(std::string_view text) {
    // front() below is undefined on an empty view.
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    if (first == '-' || (first >= '0' && first <= '9')) {
        std::int32_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // from_chars stops at the first character that is no digit, so for "10x" it succeeds with
        // end at the x; 99999999999 overflows and sets error.
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        // Membership is not checked: "2" gives a Language with no name, which
        // Localization::GetLanguage rejects when no table has it.
        return static_cast<Language>(number);
    }
    return LanguageNamed(text);
}

}  // namespace Zorv::Ostrel::GameData
