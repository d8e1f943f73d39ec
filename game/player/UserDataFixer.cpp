#include "game/player/UserDataFixer.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Indexed by the language's number; empty slots (numbers without a member, Korean) read as English.
constexpr std::array<std::string_view, 44> kCodes{
    "AF", "AR", "",   "",   "BU", "",   "",   "CS", "DA", "NL", "EN", "",   "",   "FI", "FR",
    "DE", "GR", "HE", "HU", "IS", "ID", "IT", "JA", "",   "LV", "LT", "NO", "PL", "PT", "RO",
    "RU", "HR", "SK", "SL", "ES", "SE", "",   "TR", "UK", "AL", "AZ", "KK", "MA", "BR",
};

}  // namespace

std::string UserDataFixer::GetLangCode(Language language) {
    const auto number = static_cast<std::int32_t>(language);
    if (number < 0 || static_cast<std::size_t>(number) >= kCodes.size() || kCodes[number].empty())
        return "EN";
    return std::string(kCodes[number]);
}
