// The support entry the game's settings call when the player asks for help. The in-app help centre is not
// available in this build, so every request goes to ContactUs, which only logs for now.
#pragma once

#include <string_view>
#include <vector>

#include "sdk/support/MailInfo.h"

namespace Zorv::Ostrel::Tools::Support {

class HelpCenter {
public:
    HelpCenter() = delete;

    // The help centre is configured and enabled; never in this build.
    static bool IsFAQActive() { return false; }
    // The extra lines of the last GetSupport, added to every support mail composed while they are held.
    static const std::vector<MailInfo>& ExtraContactUsInfo() { return _extraContactUsInfo; }

    // Keeps `extraInfo` and, the help centre being inactive, calls ContactUs("", "").
    static void GetSupport(std::vector<MailInfo> extraInfo);
    // Writes "Support requested" (Info, "FAQ"); no mail is composed yet.
    static void ContactUs(std::string_view topic, std::string_view additionalBody);

    // For tests: no extra lines held.
    static void ResetForTests() { _extraContactUsInfo.clear(); }

private:
    static inline std::vector<MailInfo> _extraContactUsInfo;
};

}  // namespace Zorv::Ostrel::Tools::Support
