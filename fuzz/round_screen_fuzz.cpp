// A round played on data from outside: the input's text is read as one round (GameInfoData), made the
// current solo round and shown on a round screen built headless; the rest of the input presses, moves and
// releases the pointer over the board, frame by frame. Then play ends and every word of the end list is
// marked. Nothing may crash, and every marked path must spell its word through neighbouring cells without
// using a cell twice.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/GameScene.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/ResultWordListItem.h"
#include "game/gameplay/TouchArea.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "game/testing/HeadlessGame.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Engine::Ref;
using Zorv::Ostrel::Tools::OstrelJson;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::shared_ptr<GameInfoData> Read(const std::string& text) {
    try {
        return OstrelJson::Deserialize<std::shared_ptr<GameInfoData>>(text);
    } catch (const System::Exception&) {
        return nullptr;
    }
}

Engine::Vector2 CentreOf(const Engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

// The marked cells spell the word through neighbours, each cell once; an untraceable word marks none.
void CheckPath(const GameplayPopup& screen, const std::string& word) {
    const std::vector<Ref<LetterCell>>& path = screen.SolutionMarkedCells();
    if (path.empty()) return;
    const std::u32string letters = System::Text::Decode(word);
    Require(path.size() == letters.size());
    std::set<const LetterCell*> used;
    for (std::size_t i = 0; i < path.size(); ++i) {
        Require(path[i] != nullptr);
        Require(path[i]->GetLetter() == letters[i]);
        Require(used.insert(path[i].Get()).second);
        if (i > 0) Require(path[i]->IsNeighbourWith(*path[i - 1]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessGame game("round_screen_fuzz");
    FuzzedDataProvider input(data, size);
    const auto type = static_cast<GameType>(input.ConsumeIntegralInRange<int>(0, 2));
    std::vector<std::uint8_t> gestures =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<int>(0, 96));
    std::shared_ptr<GameInfoData> round = Read(input.ConsumeRemainingBytesAsString());
    if (!round) return 0;

    const Ref<PopupController> controller = PopupController::Instance();
    Require(controller != nullptr);
    GameConfig::ResetState();
    GameConfig::SetMode(GameMode::Solo);
    GameConfig::SetType(type);
    GameConfig::SetTime(GameTimer::Regular);
    GameConfig::SetData(round);
    const Ref<GameplayPopup> screen = controller->OpenGameplay();
    Require(screen != nullptr);
    // Past the slide, so the blocker lets touches through.
    for (int frame = 0; frame < 30; ++frame) game.Step();

    // Each byte: the low four bits pick a cell, the high ones press, move or release there.
    for (const std::uint8_t gesture : gestures) {
        const Ref<LetterCell>& cell = screen->LetterCells()[gesture % GameplayPopup::CELL_COUNT];
        const Engine::Vector2 at =
            CentreOf(dynamic_cast<Engine::RectTransform&>(cell->Touch()->GetTransform()));
        switch (gesture >> 6) {
            case 0:
                Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(1, at));
                break;
            case 1:
                Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(1, at));
                break;
            default:
                Engine::Input::QueueEvent(Engine::InputEvent::TouchMove(1, at));
                break;
        }
        game.Step();
    }
    Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(1, {0.0f, 0.0f}));
    game.Step();

    screen->OnGameEnded();
    Require(screen->TimerEnded());
    for (const auto& [word, item] : screen->ResultWordListItems()) {
        screen->MarkWord(word);
        CheckPath(*screen, word);
    }
    Engine::Object::DestroyImmediate(&screen->GetGameObject());
    game.Step();
    Require(controller->PopupStack().empty());
    return 0;
}
