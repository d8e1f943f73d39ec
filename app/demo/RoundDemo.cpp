#include "app/demo/RoundDemo.h"

#include <optional>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "framework/Button.h"
#include "game/look/UiKit.h"
#include "game/menu/MenuView.h"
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

// The demo's settings, kept for the menu's button.
DemoOptions gOptions;

GameType TypeOf(const std::string& name) {
    if (name == "rationalist") return GameType::Rationalist;
    if (name == "idealist") return GameType::Idealist;
    return GameType::Classic;
}

GameTimer TimerOf(int seconds) {
    if (seconds == 0) return GameTimer::Infinite;
    return seconds == 150 ? GameTimer::Extended : GameTimer::Regular;
}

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
    controller.SetMenuTemplate(MenuTemplate());
    controller.OpenMenu();
    StartRound();
}

std::shared_ptr<GameInfoData> RoundDemo::FindLevel(const std::string& gameID) {
    for (std::shared_ptr<GameInfoData>& level : EnglishLevels()) {
        if (level && level->gameID == gameID) return level;
    }
    return nullptr;
}

const Engine::Template<MenuView>& RoundDemo::MenuTemplate() {
    static const Engine::Template<MenuView> value("RoundDemoMenu", [](Engine::GameObject& root) {
        Engine::Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({1.0f, 1.0f});
        rect->SetSizeDelta({0.0f, 0.0f});
        Engine::Ref<MenuView> menu = root.AddComponent<MenuView>();
        Engine::Ref<Engine::RectTransform> card =
            UiKit::Card(root.GetTransform(), "Card", {0.0f, 0.0f}, {300.0f, 150.0f});
        UiKit::AddLabel(*UiKit::Centered(*card, "Title", {0.0f, 36.0f}, {260.0f, 32.0f}), "Solo round",
                        "heading", "ink");
        Engine::Ref<Zorv::Tovak::View::Button> play =
            UiKit::PillButton(*card, "Play", "Play", "primary", {0.0f, -28.0f}, 220.0f);
        play->AddButtonClickListener(System::Action<>(&StartRound));
        return menu;
    });
    return value;
}

}  // namespace App::Demo
