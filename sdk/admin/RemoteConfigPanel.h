// The admin panel's remote-configuration tab. For now its static part: the override table (the values a
// tester put in place of remote configuration, which every remote-configuration lookup consults first)
// and its loading from and saving to the preference store; the panel's view comes with the admin panels.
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

    // Adds the stored overrides to the table, in stored order, except those whose value equals the
    // key's current remote-configuration text. A stored text that does not read leaves the table as it
    // was, with an error under "DATA". Never throws.
    static void ParseCustomRemoteConfigParams();
    // Stores the table in its enumeration order; an empty table is stored as "". An entry the stored
    // format cannot hold is left out with a warning naming its key.
    static void SaveRemotePanelValues();
};

}  // namespace Zorv::Ostrel::Admin
