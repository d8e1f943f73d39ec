/*
 * Turns the name of a service base into its registered implementation class. `Init` has to run
 * first: it fills the name table from the virtual getters, and `GetServiceType` then looks the
 * stored name up among the registered types on each call.
 */
#include "sdk/core/BaseAssemblyLocator.h"

#include "runtime/Exception.h"
#include "runtime/Module.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeInfo.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(BaseAssemblyLocator, "Zorv.Ostrel.Core.Internal.BaseAssemblyLocator", "Ostrel.Core") {}

void BaseAssemblyLocator::Init() {
    // Position pairs a getter with its base, so the order must match `SERVICE_BASES`: slot 3 ties
    // `Log()` to `BaseLog`.
    const std::string implementations[] = {
        NativeConsent(),
        AutoRotationDetector(),
        InAppRating(),
        Log(),
        MailSender(),
        MonoManager(),
        NativeData(),
        NativePopup(),
        NotificationManager(),
        GdprManager(),
        BottomAreaBlocker(),
        BaseUserIdentification(),
        BaseUserDataSynchronizer(),
        NativeGallery(),
        SocialMediaManager(),
        CrossPromotionManager(),
    };
    // Catches a missing entry but not two swapped ones.
    static_assert(std::size(implementations) == SERVICE_BASES.size());
    // Empties the table so a second `Init` does not add the same keys twice.
    _serviceTypes = {};
    for (std::size_t slot = 0; slot < SERVICE_BASES.size(); ++slot) {
        _serviceTypes.Add(std::string(SERVICE_BASES[slot]), implementations[slot]);
    }
}

const std::string& BaseAssemblyLocator::GetServiceTypeName(std::string_view baseFullName) const {
    return _serviceTypes.Get(std::string(baseFullName));
}

const System::TypeInfo& BaseAssemblyLocator::GetServiceType(std::string_view baseFullName) const {
    const std::string& name = GetServiceTypeName(baseFullName);
    const System::TypeInfo* found = nullptr;
    // A name with a comma goes to `GetType` whole and gets no fallback to the core module.
    if (name.find(',') != std::string::npos) {
        found = System::TypeInfo::GetType(name);
    } else {
        // A platform locator names its own module's classes; the placeholders live in the core module.
        if (const System::TypeInfo* self = System::FindTypeByTypeIndex(typeid(*this))) {
            found = self->GetModule().FindType(name);
        }
        if (found == nullptr) {
            if (const System::Module* core = System::Module::Find("Ostrel.Core"))
                found = core->FindType(name);
        }
    }
    if (found == nullptr) {
        throw System::InvalidOperationException("The service implementation '" + name + "' for '" +
                                                std::string(baseFullName) + "' is not registered.");
    }
    return *found;
}

}  // namespace Zorv::Ostrel::Core::Internal
