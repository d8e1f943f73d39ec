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
#include "game/look/Theme.h"
#include "game/popups/Toast.h"
#include "sdk/core/Initializer.h"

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

// What a run leaves behind in the process: the data folder, the SDK's start-up, the world, the screen,
// input, capture, toasts, the theme and loaded resources.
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
}

}  // namespace App::Demo::Testing
