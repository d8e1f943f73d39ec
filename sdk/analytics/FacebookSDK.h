// The social SDK's facade. No social SDK is in the build yet, so `LogEvent` only says, under "DATA", that
// the event was not sent.
#pragma once

#include <string_view>

namespace Zorv::Ostrel::GameData {

class FacebookSDK {
public:
    FacebookSDK() = delete;

    static void LogEvent(std::string_view name);
};

}  // namespace Zorv::Ostrel::GameData
