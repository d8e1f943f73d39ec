/*
 * Puts the game into a solo round on a chosen English level. Open keeps the options in gOptions,
 * switches the language and opens the menu, then StartRound looks the level up, fills GameConfig
 * and opens the gameplay screen. That screen is opened without arguments, so the configuration has
 * to be set first. The level list is read afresh for each lookup.
 */
#include "app/demo/RoundDemo.h"

#include <optional>
#include <vector>

#include "engine/Console.h"
#include "engine/Resources.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "runtime/Exception.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/Localization.h"
#include "sdk/data/OstrelJson.h"

namespace App::Demo {
namespace {

using Language = Zorv::Ostrel::GameData::Language;

// The demo's settings.
DemoOptions gOptions;

// Any other name, "classic" included, gives Classic.
GameType TypeOf(const std::string& name) {
    if (name == "rationalist") return GameType::Rationalist;
    if (name == "idealist") return GameType::Idealist;
    return GameType::Classic;
}

// 0 gives Infinite and 150 Extended; any other number, such as 90, gives Regular.
GameTimer TimerOf(int seconds) {
    if (seconds == 0) return GameTimer::Infinite;
    return seconds == 150 ? GameTimer::Extended : GameTimer::Regular;
}

// A missing list gives an empty result silently, an unreadable one also logs an error. Entries can
// be null, so callers check them.
std::vector<std::shared_ptr<GameInfoData>> EnglishLevels() {
    const std::optional<std::string> text = Engine::Resources::LoadText("levels/en", "json");
    if (!text) return {};
    try {
        using Zorv::Ostrel::Tools::OstrelJson;
        return OstrelJson::ConvertTo<std::vector<std::shared_ptr<GameInfoData>>>(
            OstrelJson::Deserialize(*text), OstrelJson::BINDING_FLAGS);
    } catch (const System::Exception& error) {
        Engine::Console::Error("RoundDemo: the English level list does not read: " + error.Message());
        return {};
    }
}

void StartRound() {
    const Engine::Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    std::shared_ptr<GameInfoData> level = RoundDemo::FindLevel(gOptions.level);
    if (!level) {
        Engine::Console::Error("RoundDemo: no English level \"" + gOptions.level +
                               "\"; playing the first one");
        const std::vector<std::shared_ptr<GameInfoData>> levels = EnglishLevels();
        // With no usable first level a blank one is used, so SetData never receives null.
        level = levels.empty() || !levels.front() ? std::make_shared<GameInfoData>() : levels.front();
    }
    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetType(TypeOf(gOptions.type));
    GameConfig::SetTime(TimerOf(gOptions.timer));
    GameConfig::SetData(level);
    controller->OpenGameplay();
}

}  // namespace

void RoundDemo::Open(PopupController& controller, const DemoOptions& options) {
    gOptions = options;
    PlayerPrefsManager::SetLanguage(Language::English);
    Localization::SetLanguage(Language::English);
    controller.OpenMenu();
    StartRound();
}

std::shared_ptr<GameInfoData> RoundDemo::FindLevel(const std::string& gameID) {
    for (std::shared_ptr<GameInfoData>& level : EnglishLevels()) {
        // Null entries are skipped and the first match wins. The returned pointer shares
        // ownership, so the level outlives the temporary list.
        if (level && level->gameID == gameID) return level;
    }
    return nullptr;
}

}  // namespace App::Demo
