// A round's results from outside: the input's text is read as a results answer (GameResultData) and shown
// on a results screen built headless, whose model holds numbers from the input. Nothing may crash; at
// most 200 rows are made, the layout stays finite and the player's place stays inside its bounds. The
// place estimate and the Idealist time text also run on raw numbers from the input.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Screen.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/GameScene.h"
#include "game/popups/PopupController.h"
#include "game/results/GameResultPopup.h"
#include "game/results/ResultItem.h"
#include "game/round/GameConfig.h"
#include "game/server/DataRequest.h"
#include "game/server/GameResultData.h"
#include "game/server/GameResultStats.h"
#include "game/server/GameResultUserData.h"
#include "game/testing/HeadlessGame.h"
#include "runtime/Exception.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Engine::Ref;
using Zorv::Ostrel::Tools::OstrelJson;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::shared_ptr<GameResultData> Read(const std::string& text) {
    try {
        return OstrelJson::Deserialize<std::shared_ptr<GameResultData>>(text);
    } catch (const System::Exception&) {
        return nullptr;
    }
}

void CheckEstimate(FuzzedDataProvider& input) {
    GameResultUserData last;
    last.classicScore = input.ConsumeIntegral<std::int32_t>();
    last.rationalScore = input.ConsumeIntegral<std::int32_t>();
    last.idealistScore = input.ConsumeIntegral<std::int32_t>();
    const auto type = static_cast<GameType>(input.ConsumeIntegralInRange<int>(0, 2));
    const std::int32_t players = input.ConsumeIntegral<std::int32_t>();
    const std::int32_t rows = input.ConsumeIntegral<std::int32_t>();
    const std::int32_t score = input.ConsumeIntegral<std::int32_t>();
    const std::optional<std::int32_t> place =
        GameResultPopup::EstimatePlace(type, &last, players, rows, score);
    if (place) {
        Require(rows > 0 && players > 0);
        const std::int64_t lowest = static_cast<std::int64_t>(rows) + 1;
        Require(*place >= std::min<std::int64_t>(lowest, INT32_MAX));
        Require(*place <= std::max<std::int64_t>(lowest, players));
    }
    Require(!GameResultPopup::FormatIdealistTime(score).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessGame game = [] {
        // No endpoint: the rating request the screen may send builds no address and reaches nothing.
        DataRequest::EndPoint.clear();
        return HeadlessGame("results_screen_fuzz");
    }();
    FuzzedDataProvider input(data, size);
    CheckEstimate(input);
    const auto type = static_cast<GameType>(input.ConsumeIntegralInRange<int>(0, 2));
    const std::int32_t roundScore = input.ConsumeIntegral<std::int32_t>();
    const std::int32_t maxScore = input.ConsumeIntegral<std::int32_t>();
    const std::int32_t objectiveScore = input.ConsumeIntegral<std::int32_t>();
    const std::int32_t found = input.ConsumeIntegral<std::int32_t>();
    const std::int32_t left = input.ConsumeIntegral<std::int32_t>();
    const std::string longest = input.ConsumeRandomLengthString(32);
    const std::shared_ptr<GameResultData> answer = Read(input.ConsumeRemainingBytesAsString());
    if (!answer) return 0;

    const Ref<PopupController> controller = PopupController::Instance();
    Require(controller != nullptr);
    GameConfig::ResetState();
    GameConfig::SetMode(GameMode::Online);
    GameConfig::SetType(type);
    const Ref<GameResultPopup> screen = controller->OpenGameResultPopup(
        nullptr, nullptr, longest, objectiveScore, roundScore, maxScore, found, left);
    Require(screen != nullptr);
    screen->OnResultsReceived(answer);

    const std::size_t listed = std::min<std::size_t>(answer->results.size(), GameResultPopup::MAX_ROWS);
    Require(screen->Rows().size() <= listed);
    Require(std::isfinite(screen->CurrentPosY()) && screen->CurrentPosY() <= 0.0f);
    for (const Ref<ResultItem>& row : screen->Rows()) {
        if (!row || !row->Holder()) continue;
        const Engine::Vector2 at = row->Holder()->AnchoredPosition();
        Require(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(row->GetHolderSizeY()));
    }
    const std::int32_t serverPlace = answer->stats ? answer->stats->myRank : -1;
    const std::int32_t players = answer->stats ? answer->stats->totalPlayers : 0;
    const std::int32_t place = screen->MyRankValue();
    if (serverPlace > 0) {
        Require(place == serverPlace);
    } else if (listed > 0 && players > 0) {
        // The player's own listed row, or an estimate kept after the list and within the players.
        Require(place >= 1);
        Require(place <= std::max<std::int64_t>(static_cast<std::int64_t>(listed) + 1, players));
    }

    Engine::Object::DestroyImmediate(&screen->GetGameObject());
    game.Step();
    Require(controller->PopupStack().empty());
    return 0;
}
