#include "sdk/core/Log.h"

#include <exception>
#include <string>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "sdk/core/LogPlaceholder.h"
#include "sdk/core/ReflectionHelper.h"

namespace Zorv::Ostrel::Core {

void Log::CreateInstance() {
    try {
        _Instance = Internal::ReflectionHelper::GetServiceInstance<Internal::BaseLog>();
    } catch (...) {
        // Logging must never fail towards its caller (start-up's guard logs from its handler), so a
        // platform without a usable locator still gets the neutral service, and says why once.
        Engine::Console::Error("Log service not located, using LogPlaceholder: " +
                               System::ExceptionText(std::current_exception()));
        _Instance = std::make_unique<Internal::LogPlaceholder>();
    }
}

}  // namespace Zorv::Ostrel::Core
