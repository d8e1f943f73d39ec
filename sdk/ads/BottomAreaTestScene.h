// Test fixture of the bottom strip: the penalty skins' headless scene ("Game"; a test registers any other
// scene it moves to), the log at Info, and the strip's statics, the banner settings, the penalty level, the
// SDK canvas and the service locator reset around each test. SetBannerSettings stands for a remote
// "OST_banner_config" read at start-up.
#pragma once

#include <string>

#include "engine/SceneManager.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/ads/PenaltyTestScene.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Monetization::Testing {

class BottomAreaTestScene : public Tools::Testing::PenaltyTestScene {
protected:
    void BeforeBoot() override {
        PenaltyTestScene::BeforeBoot();
        ResetFacades();
    }
    void AfterBoot() override { Core::Log::SetLogRate(Core::LogLevel::Info); }
    void AfterShutdown() override {
        ResetFacades();
        PenaltyTestScene::AfterShutdown();
    }

    static void ResetFacades() {
        BottomArea::ResetForTests();
        BannerConfig::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        GameData::RemoteConfigManager::ResetForTests();
        Tools::PenaltyManager::ResetForTests();
        Core::Internal::ReflectionHelper::ResetForTests();
        Tools::NativeData::SetInstanceForTests(nullptr);
        Core::Internal::UIElements::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::ResourceData::ResetForTests();
    }

    // The banner settings as if the remote record were `json`.
    static void SetBannerSettings(const std::string& json) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_banner_config"), json);
        BannerConfig::Refresh();
    }

    static void LoadScene(const char* name) {
        Engine::SceneManager::LoadScene(name);
        Engine::SceneManager::PerformPendingLoad();
    }
};

}  // namespace Zorv::Ostrel::Monetization::Testing
