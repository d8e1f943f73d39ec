/*
 * Registers the settings asset and its nested settings with the runtime's type system, and hands
 * out the one loaded instance. Instance() loads only while the shared reference is empty.
 */
#include "sdk/core/DeveloperData.h"

#include "engine/Resources.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Core {

// The plus sign is the .NET way of writing a nested type's full name.
RT_DEFINE_TYPE(DeveloperData::UserIdentificationManualSettings,
               "Zorv.Ostrel.Core.DeveloperData+UserIdentificationManualSettings", "Ostrel.Core") {
    RT_FIELD(Android);
}

RT_DEFINE_TYPE(DeveloperData, "Zorv.Ostrel.Core.DeveloperData", "Ostrel.Core") {
    type.Base<Engine::DataObject>();
    RT_FIELD(CustomAdminPanel);
    RT_FIELD(CustomPrivacyTemplate);
    RT_FIELD(CustomPrivacyPopup);
    RT_FIELD(CustomUpdateTemplate);
    RT_FIELD(DateTimeAPIAutoRequest);
    RT_FIELD(AdQualityServiceActive);
    RT_FIELD(AlternativeJsonActive);
    RT_FIELD(LocalizationURL);
    RT_FIELD(LocalizationData);
    RT_FIELD(AutoLocalization);
    RT_FIELD(AssetBundleManagerActive);
    RT_FIELD(AssetBundleHash);
    RT_FIELD(UserIdentificationManual);
}

const DeveloperData& DeveloperData::Instance() {
    if (!_Instance) _Instance = Engine::Resources::LoadDataObjectOrDefaults<DeveloperData>("DeveloperData");
    return *_Instance;
}

// Clears the reference and unloads the asset too, so that the next Instance() call asks for a
// fresh load instead of reusing the old object.
void DeveloperData::ResetForTests() {
    _Instance = nullptr;
    Engine::Resources::Unload("DeveloperData");
}

}  // namespace Zorv::Ostrel::Core
