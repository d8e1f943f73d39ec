#include "sdk/support/HelpCenter.h"

#include <utility>

#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Tools::Support {

void HelpCenter::GetSupport(std::vector<MailInfo> extraInfo) {
    _extraContactUsInfo = std::move(extraInfo);
    // The help-centre branch (IsFAQActive and the network reachable) opens nothing until the panel exists.
    ContactUs("", "");
}

void HelpCenter::ContactUs(std::string_view, std::string_view) {
    Core::Log::Info(Core::Internal::Tag::FAQ, "Support requested");
}

}  // namespace Zorv::Ostrel::Tools::Support
