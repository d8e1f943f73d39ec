// The SDK's build-time resources: the templates of its canvas, overlays and popups, the store the build
// is made for and its availability switches. Read from the asset "ResourceData" on first use.
#pragma once

#include <memory>
#include <string>

#include "engine/DataObject.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/TemplateRef.h"
#include "runtime/TypeRegistration.h"
#include "sdk/core/AppIconData.h"
#include "sdk/core/Store.h"
#include "sdk/data/InternalLocalizationData.h"

namespace Zorv::Ostrel::Core {

class ResourceData : public Engine::DataObject {
    RT_CLASS(ResourceData);

public:
    // The loaded asset, loaded again once the engine destroyed it; the defaults (with a console error)
    // when the asset is missing.
    static const ResourceData& Instance();
    // For tests: forgets the loaded asset.
    static void ResetForTests();

    // BuildStore, or the install store when the build names none.
    static Store GetStore();
    static bool IsAdsAvailable() { return Instance().AdsAvailable; }
    static bool IsAnalyticsAvailable() { return Instance().AnalyticsAvailable; }

    int OstrelVersion = 0;
    int OstrelEdition = 0;
    std::string OstrelExportOrvelVersion;
    Engine::TemplateRef<Engine::GameObject> AdminPanel;
    Engine::TemplateRef<Engine::GameObject> AdminPanelButton;
    Engine::TemplateRef<Engine::GameObject> ScreenShotButton;
    Engine::TemplateRef<Engine::GameObject> HeaderArea;
    Engine::TemplateRef<Engine::GameObject> Canvas;
    Engine::TemplateRef<Engine::GameObject> LoadingBlocker;
    Engine::TemplateRef<Engine::GameObject> SafeArea;
    Engine::TemplateRef<Engine::GameObject> BannerArea;
    Engine::TemplateRef<Engine::GameObject> ForceUpdateImmediate;
    Engine::TemplateRef<Engine::GameObject> PrivacyPanel;
    Engine::TemplateRef<Engine::GameObject> PrivacyPopup;
    Engine::TemplateRef<Engine::GameObject> FaqPanel;
    Store BuildStore = Store::Unknown;
    bool AdsAvailable = true;
    bool AnalyticsAvailable = true;
    std::shared_ptr<Tools::Internal::InternalLocalizationData> InternalLocalizationData;
    std::shared_ptr<Core::AppIconData> AppIconData;

private:
    static inline Engine::Ref<ResourceData> _Instance;
};

}  // namespace Zorv::Ostrel::Core
