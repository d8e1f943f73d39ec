// For fuzz targets and benches that drive the game's screens: the game scene booted headless on a manual
// clock of 1/60 s frames, with a private preference folder and the repository's assets (targets run from its
// root).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Screen.h"
#include "game/GameScene.h"

struct HeadlessGame {
    static constexpr float kFrame = 1.0f / 60.0f;

    Engine::ManualClock clock{kFrame};
    std::unique_ptr<Engine::HeadlessHost> host;

    explicit HeadlessGame(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Engine::PlayerPrefs::Open(folder.string());
        Engine::ResourcePath::SetAssetsFolder(std::filesystem::current_path() / "assets");
        Engine::Screen::SetResolution(1080, 1920);
        GameScene::Register();
        host = std::make_unique<Engine::HeadlessHost>(clock);
        host->Boot();
        clock.Step(kFrame);
    }

    void Step() { clock.Step(kFrame); }
};
