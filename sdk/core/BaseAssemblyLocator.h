// A platform's service locator: names, for each of the sixteen platform-dependent service bases, the
// implementation class to use. A platform module derives from it and overrides the getters it serves.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"

namespace System {
class TypeInfo;
}

namespace Zorv::Ostrel::Core::Internal {

class BaseAssemblyLocator {
    RT_CLASS(BaseAssemblyLocator);

public:
    // The full names of the service bases, in slot order (the order of the getters below).
    static constexpr std::array<std::string_view, 16> SERVICE_BASES = {
        "Zorv.Ostrel.Privacy.Internal.BaseNativeConsent",
        "Zorv.Ostrel.Core.Internal.BaseAutoRotationDetector",
        "Zorv.Ostrel.Tools.Internal.BaseInAppRating",
        "Zorv.Ostrel.Core.Internal.BaseLog",
        "Zorv.Ostrel.Tools.Internal.BaseMailSender",
        "Zorv.Ostrel.Core.BaseMonoManager",
        "Zorv.Ostrel.Tools.Internal.BaseNativeData",
        "Zorv.Ostrel.Tools.Internal.BaseNativePopup",
        "Zorv.Ostrel.Tools.Internal.BaseNotificationManager",
        "Zorv.Ostrel.Privacy.Internal.BaseGdprManager",
        "Zorv.Ostrel.Tools.Internal.BaseBottomAreaBlocker",
        "BaseUserIdentification",
        "Zorv.Ostrel.Tools.Cloud.BaseUserDataSynchronizer",
        "Zorv.Ostrel.Tools.Internal.BaseNativeGallery",
        "BaseSocialMediaManager",
        "BaseCrossPromotionManager",
    };

    virtual ~BaseAssemblyLocator() = default;

    // Maps each base's full name to its getter's answer, in slot order.
    void Init();

    // The implementation's full name for a base's full name; KeyNotFoundException for any other name.
    const std::string& GetServiceTypeName(std::string_view baseFullName) const;
    // The registered implementation class, looked up by name now (so a class registered after Init is
    // found): in this locator's module and its references, then in the SDK's core module.
    // KeyNotFoundException for an unknown base, InvalidOperationException naming an implementation that is
    // not registered.
    const System::TypeInfo& GetServiceType(std::string_view baseFullName) const;

    // Implementation full names, one per slot; by default the placeholders.
    virtual std::string NativeConsent() const {
        return "Zorv.Ostrel.Privacy.Internal.NativeConsentPlaceholder";
    }
    virtual std::string AutoRotationDetector() const {
        return "Zorv.Ostrel.Core.Internal.AutoRotationDetectorPlaceholder";
    }
    virtual std::string InAppRating() const { return "Zorv.Ostrel.Tools.Internal.InAppRatingPlaceholder"; }
    virtual std::string Log() const { return "Zorv.Ostrel.Core.Internal.LogPlaceholder"; }
    virtual std::string MailSender() const { return "Zorv.Ostrel.Tools.Internal.MailSenderPlaceholder"; }
    virtual std::string MonoManager() const { return "Zorv.Ostrel.Core.MonoManagerPlaceholder"; }
    virtual std::string NativeData() const { return "Zorv.Ostrel.Tools.Internal.NativeDataPlaceholder"; }
    virtual std::string NativePopup() const { return "Zorv.Ostrel.Tools.Internal.NativePopupPlaceholder"; }
    virtual std::string NotificationManager() const {
        return "Zorv.Ostrel.Tools.Internal.NotificationManagerPlaceholder";
    }
    virtual std::string GdprManager() const { return "Zorv.Ostrel.Privacy.Internal.GdprManagerPlaceholder"; }
    virtual std::string BottomAreaBlocker() const {
        return "Zorv.Ostrel.Tools.Internal.BottomAreaBlockerPlaceholder";
    }
    virtual std::string BaseUserIdentification() const { return "UserIdentificationPlaceholder"; }
    virtual std::string BaseUserDataSynchronizer() const {
        return "Zorv.Ostrel.Tools.Cloud.UserDataSynchronizerPlaceholder";
    }
    virtual std::string NativeGallery() const {
        return "Zorv.Ostrel.Tools.Internal.NativeGalleryPlaceholder";
    }
    virtual std::string SocialMediaManager() const { return "SocialMediaManagerPlaceholder"; }
    virtual std::string CrossPromotionManager() const { return "CrossPromotionManagerPlaceholder"; }

protected:
    BaseAssemblyLocator() = default;

private:
    System::Dictionary<std::string, std::string> _serviceTypes;
};

}  // namespace Zorv::Ostrel::Core::Internal
