// The short area tags the SDK passes to `Log`. Several values differ from their constant's name on purpose
// (DEEPLINK is "DLINK"): the console lines keep the short forms that filters and readers look for.
#pragma once

#include <string_view>

namespace Zorv::Ostrel::Core::Internal {

class Tag {
public:
    Tag() = delete;

    static constexpr std::string_view ADS = "ADS";
    static constexpr std::string_view BNR = "BNR";
    static constexpr std::string_view INT = "INT";
    static constexpr std::string_view RWD = "RWD";
    static constexpr std::string_view DATA = "DATA";
    static constexpr std::string_view FB = "FB";
    static constexpr std::string_view LOGIN = "LOGIN";
    static constexpr std::string_view ASSET = "ASSET";
    static constexpr std::string_view DEEPLINK = "DLINK";
    static constexpr std::string_view NOTIFICATION = "NOTI";
    static constexpr std::string_view LOCALIZATION = "LOCAL";
    static constexpr std::string_view RATING = "RATE";
    static constexpr std::string_view PRIVACY = "PRV";
    static constexpr std::string_view UPDATER = "UPDATER";
    static constexpr std::string_view UPDATE = "UPDATE";
    static constexpr std::string_view NATIVE = "NATIVE";
    static constexpr std::string_view CLOUD = "CLOUD";
    static constexpr std::string_view FAQ = "FAQ";
    static constexpr std::string_view LIFECYCLE = "LCYCLE";
    static constexpr std::string_view TOVAK = "TOVAK";
    static constexpr std::string_view MEDIA = "MEDIA";
    static constexpr std::string_view CROSSPROMO = "CROSSPROMO";
};

}  // namespace Zorv::Ostrel::Core::Internal
