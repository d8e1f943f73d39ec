#include "sdk/core/Initializer.h"

#include <string>

#include "engine/Application.h"
#include "runtime/Text.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/cloud/UserDataSynchronizer.h"
#include "sdk/cloud/UserIdentification.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/DebugConsole.h"
#include "sdk/core/Log.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/OrientationManager.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UserData.h"
#include "sdk/device/NotificationManager.h"
#include "sdk/privacy/PrivacyManager.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

constexpr Initializer::LoaderHoldTerms kRealHoldTerms = {
    &Privacy::PrivacyManager::LoaderHoldRequired,
    &::UserIdentification::IsRequesting,
    &Tools::Cloud::UserDataSynchronizer::IsRequesting,
};
Initializer::LoaderHoldTerms holdTerms = kRealHoldTerms;

}  // namespace

// Each stage lists its steps in their fixed order; a subsystem adds its step at its place when it is
// built (the commented names mark the places still empty).

void Initializer::SplashInitializeSystems() {
    IsDebug = Engine::Application::IsDebugBuild();
    Try("Zorv.Ostrel.GameData.RemoteConfigManager", "EarlyInit", &GameData::RemoteConfigManager::EarlyInit);
    // Right after the stored and built-in remote values load: the admin overrides must be in place
    // before the early stage's services read their remote settings.
    Try("Zorv.Ostrel.Admin.SuperUser", "EarlyInit", &Admin::SuperUser::EarlyInit);
}

void Initializer::EarlyInitializeSystems() {
    // Order matters: the dispatcher's drain must be the hub's first per-frame listener, and the
    // connectivity step hooks the periodic pass second.
    Try("Zorv.Ostrel.Tools.Misc.Internal.MainThreadDispatcher", "Init",
        &Tools::Misc::Internal::MainThreadDispatcher::Init);
    Try("Zorv.Ostrel.Core.ConnectionListener", "Init", &ConnectionListener::Init);
    Try("Zorv.Ostrel.Core.AppPauseTracker", "Init", &AppPauseTracker::Init);
    Try("Zorv.Ostrel.Core.SessionTracker", "Init", &SessionTracker::Init);
    Try("Zorv.Ostrel.Core.UserData", "Init", &UserData::Init);
    Try("Zorv.Ostrel.GameData.Analytics", "Init", &GameData::Analytics::Init);
    Try("Zorv.Ostrel.GameData.Internal.EventRate", "Init", &GameData::Internal::EventRate::Init);
    //  8 Zorv.Ostrel.Admin.SuperUser.Init
    Try("Zorv.Ostrel.Admin.SuperUser", "Init", &Admin::SuperUser::Init);
    //  9 UserIdentification.Init
    // 10 Zorv.Ostrel.Tools.Cloud.UserDataSynchronizer.Init
    // 11 Zorv.Ostrel.Privacy.PrivacyManager.Init
    Try("Zorv.Ostrel.Privacy.PrivacyManager", "Init", &Privacy::PrivacyManager::Init);
    Try("Zorv.Ostrel.Core.OrientationManager", "Init", &OrientationManager::Init);
    Try("Zorv.Ostrel.Monetization.Ads", "EarlyInit", &Monetization::Ads::EarlyInit);
    // 14 Updater.Init
    // 15 FPSTracker.Init
    // 16 AssetBundleManager.Init
}

void Initializer::LateInitializeSystems() {
    if (Admin::SuperUser::IsActive()) {
        Try("Zorv.Ostrel.Core.Internal.DebugConsole", "Start", &DebugConsole::Start);
    }
    // AppsFlyer.EarlyInit
    Try("Zorv.Ostrel.Tools.NotificationManager", "Init", &Tools::NotificationManager::Init);
    Try("Zorv.Ostrel.Tools.PenaltyManager", "Init", &Tools::PenaltyManager::Init);
    // FastConversionTracker.Init, DeeplinkManager.Init, SessionSummarizer.Init,
    // UserClassification.Init, NativeDataManager.Init, HelpCenter.Init, WeeklyLogger.Init

    // Phones wait for the consent flow to end the post-privacy stage; elsewhere there is no flow. Not
    // through Try: the stage guards its own steps.
    const Engine::Platform platform = Engine::Application::Platform();
    if (platform != Engine::Platform::Android && platform != Engine::Platform::IPhone) {
        PostPrivacyInitializeSystems();
    }
}

void Initializer::PostPrivacyInitializeSystems() {
    if (_postPrivacySystemsInitialized) return;
    // Set before any step runs, so a step that ends up here again starts nothing.
    _postPrivacySystemsInitialized = true;
    // AppsFlyer.Init, FacebookSDK.Init
    Try("Zorv.Ostrel.Monetization.Ads", "Init", &Monetization::Ads::Init);
}

bool Initializer::LoaderHoldRequired() {
    return holdTerms.privacyHold() || holdTerms.userIdRequesting() || holdTerms.cloudSyncRequesting();
}

void Initializer::LogException(std::string_view declaringTypeFullName, std::string_view methodName,
                               std::exception_ptr error) {
    if (Log::CompareLevel(LogLevel::Error)) {
        std::string message;
        message.append(declaringTypeFullName).append(".").append(methodName).append(" method is broken:\n");
        message.append(System::ExceptionText(error));
        Log::Error(Tag::DATA, message);
    }
    GameData::Analytics::LogException(error);
}

void Initializer::SetLoaderHoldTermsForTests(LoaderHoldTerms terms) { holdTerms = terms; }

void Initializer::ResetForTests() {
    IsDebug = false;
    _postPrivacySystemsInitialized = false;
    holdTerms = kRealHoldTerms;
}

}  // namespace Zorv::Ostrel::Core::Internal
