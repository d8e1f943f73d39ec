// Test support for the demos' end-to-end runs through RunApp: reading the screenshots back, comparing
// their pixels with the theme's colours, and putting back what a whole run changed process-wide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/math/Color.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "game/popups/Toast.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/consent/TestControl.h"
#include "sdks/consent/TrackingAuthorization.h"

namespace App::Demo::Testing {

inline std::optional<Engine::Texture2D> LoadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Engine::Texture2D picture(1, 1);
    if (!picture.LoadImage(bytes)) return std::nullopt;
    return picture;
}

// Each channel within 8 of the colour's ("#RRGGBB").
inline bool Near(Engine::Color32 actual, const char* expected) {
    const Engine::Color color = *Engine::Color::ParseHtml(expected);
    const auto close = [](std::uint8_t value, float channel) {
        return std::abs(static_cast<int>(value) - static_cast<int>(channel * 255.0f + 0.5f)) <= 8;
    };
    return close(actual.r, color.r) && close(actual.g, color.g) && close(actual.b, color.b);
}

inline std::string Hex(Engine::Color32 color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
    return text;
}

// Screen pixels per canvas unit on the 1080-wide reference phone.
inline constexpr float kScale = 1080.0f / 375.0f;

// The pixel at canvas units from the screen's top left (y down), as rows are stored bottom-up.
inline Engine::Color32 At(const Engine::Texture2D& picture, float x, float y) {
    return picture.GetPixel(static_cast<int>(x * kScale),
                            picture.Height() - 1 - static_cast<int>(y * kScale));
}

// Whether some pixel of the area (canvas units, from the top left) has the colour.
inline bool AnyIn(const Engine::Texture2D& picture, float x, float y, float width, float height,
                  const char* color) {
    for (float dy = 0.0f; dy < height; dy += 1.0f / kScale) {
        for (float dx = 0.0f; dx < width; dx += 1.0f / kScale) {
            if (Near(At(picture, x + dx, y + dy), color)) return true;
        }
    }
    return false;
}

inline void ResetConsent() {
    namespace Privacy = Zorv::Ostrel::Privacy;
    Privacy::PrivacyManager::ResetForTests();
    Privacy::TCFManager::ResetForTests();
    Privacy::GdprManager::ResetForTests();
    Privacy::Internal::PrivacyNoticeManager::ResetForTests();
    Privacy::Internal::NativeConsentManager::ResetForTests();
    Privacy::Internal::NativeConsentManager::SetInstanceForTests(nullptr);
    Sdks::Consent::TestControl::Reset();
    Sdks::Consent::TrackingAuthorization::TestControl::Reset();
    Zorv::Ostrel::Tools::GeoLocation::ResetForTests();
}

// What a run leaves behind in the process: the data folder, the SDK's start-up, the world, the screen,
// input, capture, toasts, the theme, loaded resources, the fetched remote configuration, every consent
// part's state (the flow, the platform and its stand-in, the popups, tracking, the location), the ad
// managers, their mediation choice and the mediation locators, the offline penalty and a forced network state
// (--offline).
inline void ResetAfterRun() {
    Engine::Application::SetDataFolder({});
    Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
    Engine::World::Reset();
    Engine::Screen::Reset();
    Engine::Input::Reset();
    Engine::ScreenCapture::Reset();
    Toast::ResetForTests();
    Theme::SetCurrentForTests(nullptr);
    Engine::Resources::UnloadAll();
    Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
    ResetConsent();
    Zorv::Ostrel::Monetization::Ads::ResetForTests();
    Zorv::Ostrel::Monetization::MediationModuleReflectionHelper::ResetForTests();
    Zorv::Ostrel::Tools::PenaltyManager::ResetForTests();
    Engine::Application::SetInternetReachability(std::nullopt);
}

}  // namespace App::Demo::Testing
