/*
 * Makes the rating implementation on first use and keeps it in a static slot until it is replaced.
 * A locator failure is reported and then covered by the placeholder, so callers get a usable
 * reference.
 */
#include "sdk/device/InAppRating.h"

#include <exception>
#include <string>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/InAppRatingPlaceholder.h"

namespace Zorv::Ostrel::Tools {

Internal::BaseInAppRating& InAppRating::Instance() {
    if (_Instance == nullptr) {
        try {
            _Instance = Core::Internal::ReflectionHelper::GetServiceInstance<Internal::BaseInAppRating>();
        } catch (...) {
            Engine::Console::Error("InAppRating service not located, using InAppRatingPlaceholder: " +
                                   System::ExceptionText(std::current_exception()));
        }
        // Covers both ways of having no instance: the locator threw, or it returned null.
        if (_Instance == nullptr) _Instance = std::make_unique<Internal::InAppRatingPlaceholder>();
    }
    return *_Instance;
}

void InAppRating::SetInstanceForTests(std::unique_ptr<Internal::BaseInAppRating> instance) {
    _Instance = std::move(instance);
}

}  // namespace Zorv::Ostrel::Tools
