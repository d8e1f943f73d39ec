/*
 * Makes the device-data implementation on first use and keeps it in a static slot, together with
 * the tablet answer it has stored. Replacing the instance therefore also drops that answer.
 */
#include "sdk/device/NativeData.h"

#include <exception>
#include <string>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/NativeDataPlaceholder.h"

namespace Zorv::Ostrel::Tools {

Internal::BaseNativeData& NativeData::Instance() {
    if (_Instance == nullptr) {
        try {
            _Instance = Core::Internal::ReflectionHelper::GetServiceInstance<Internal::BaseNativeData>();
        } catch (...) {
            Engine::Console::Error("NativeData service not located, using NativeDataPlaceholder: " +
                                   System::ExceptionText(std::current_exception()));
        }
        // Reached with an empty slot after a caught exception or a null result; both end in the
        // placeholder.
        if (_Instance == nullptr) _Instance = std::make_unique<Internal::NativeDataPlaceholder>();
    }
    return *_Instance;
}

void NativeData::SetInstanceForTests(std::unique_ptr<Internal::BaseNativeData> instance) {
    _Instance = std::move(instance);
}

}  // namespace Zorv::Ostrel::Tools
