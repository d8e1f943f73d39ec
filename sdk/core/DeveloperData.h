// The app's own switches for the SDK and its optional replacement templates (the asset
// "DeveloperData"), with the game's localization tables.
#pragma once

#include <memory>
#include <string>

#include "engine/DataObject.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/TemplateRef.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/LocalizationData.h"

namespace Zorv::Ostrel::Core {

class DeveloperData : public Engine::DataObject {
    RT_CLASS(DeveloperData);

public:
    struct UserIdentificationManualSettings {
        RT_STRUCT(UserIdentificationManualSettings);
        // Manual user identification on Android.
        bool Android = false;
    };

    // The loaded asset, loaded again once the engine destroyed it; the defaults (with a console error)
    // when the asset is missing.
    static const DeveloperData& Instance();
    // For tests: forgets the loaded asset.
    static void ResetForTests();

    Engine::TemplateRef<Engine::GameObject> CustomAdminPanel;
    Engine::TemplateRef<Engine::GameObject> CustomPrivacyTemplate;
    Engine::TemplateRef<Engine::GameObject> CustomPrivacyPopup;
    Engine::TemplateRef<Engine::GameObject> CustomUpdateTemplate;
    bool DateTimeAPIAutoRequest = true;
    bool AdQualityServiceActive = true;
    bool AlternativeJsonActive = false;
    std::string LocalizationURL;
    std::shared_ptr<::LocalizationData> LocalizationData;
    bool AutoLocalization = true;
    bool AssetBundleManagerActive = false;
    std::string AssetBundleHash;
    UserIdentificationManualSettings UserIdentificationManual;

private:
    static inline Engine::Ref<DeveloperData> _Instance;
};

}  // namespace Zorv::Ostrel::Core
