#include "sdk/core/Log.h"

#include <memory>

#include "sdk/core/LogPlaceholder.h"

namespace Zorv::Ostrel::Core {

Internal::BaseLog& Log::Instance() {
    static const std::unique_ptr<Internal::BaseLog> instance = std::make_unique<Internal::LogPlaceholder>();
    return *instance;
}

}  // namespace Zorv::Ostrel::Core
