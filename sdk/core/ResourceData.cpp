/*
 * Registers the resource asset and its icon data under their runtime names, and keeps one loaded
 * copy from which the store and the availability switches are read.
 */
#include "sdk/core/ResourceData.h"

#include "engine/Resources.h"
#include "runtime/TypeBuilder.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Core {

RT_DEFINE_TYPE(AppIconData, "Zorv.Ostrel.Core.AppIconData", "Ostrel.Core") {
    type.Field<&AppIconData::m_keys>("m_keys");
    type.Field<&AppIconData::m_values>("m_values");
    type.Method<&AppIconData::OnAfterDeserialize>("OnAfterDeserialize", {});
}

RT_DEFINE_TYPE(ResourceData, "Zorv.Ostrel.Core.ResourceData", "Ostrel.Core") {
    type.Base<Engine::DataObject>();
    RT_FIELD(OstrelVersion);
    RT_FIELD(OstrelEdition);
    RT_FIELD(OstrelExportOrvelVersion);
    RT_FIELD(AdminPanel);
    RT_FIELD(AdminPanelButton);
    RT_FIELD(ScreenShotButton);
    RT_FIELD(HeaderArea);
    RT_FIELD(Canvas);
    RT_FIELD(LoadingBlocker);
    RT_FIELD(SafeArea);
    RT_FIELD(BannerArea);
    RT_FIELD(ForceUpdateImmediate);
    RT_FIELD(PrivacyPanel);
    RT_FIELD(PrivacyPopup);
    RT_FIELD(FaqPanel);
    RT_FIELD(BuildStore);
    RT_FIELD(AdsAvailable);
    RT_FIELD(AnalyticsAvailable);
    RT_FIELD(InternalLocalizationData);
    RT_FIELD(AppIconData);
}

const ResourceData& ResourceData::Instance() {
    // The test runs on each call, so a reference that has gone empty leads to a new load instead
    // of being dereferenced.
    if (!_Instance) _Instance = Engine::Resources::LoadDataObjectOrDefaults<ResourceData>("ResourceData");
    return *_Instance;
}

void ResourceData::ResetForTests() {
    _Instance = nullptr;
    Engine::Resources::Unload("ResourceData");
}

Store ResourceData::GetStore() {
    Store store = Instance().BuildStore;
    // Unknown is also the field's default, so a missing asset falls back to the install source as
    // well. A build that names its store does not ask NativeData.
    return store == Store::Unknown ? Tools::NativeData::InstallSource() : store;
}

}  // namespace Zorv::Ostrel::Core
