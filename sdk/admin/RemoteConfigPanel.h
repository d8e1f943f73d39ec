// The admin panel's remote-configuration tab. For now only its override table: the values a tester put
// in place of remote configuration, which every remote-configuration lookup consults first.
#pragma once

#include <string>

#include "runtime/Dictionary.h"

namespace Zorv::Ostrel::Admin {

class RemoteConfigPanel {
public:
    RemoteConfigPanel() = delete;

    // Key text to overriding value text; created empty at first use and never cleared as a whole during
    // a run. Tests set remote values here.
    static System::Dictionary<std::string, std::string>& ModifiedParametersDict() {
        static System::Dictionary<std::string, std::string> table;
        return table;
    }
};

}  // namespace Zorv::Ostrel::Admin
