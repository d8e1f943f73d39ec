/*
 * Computes the size and place of the letter cells from the board's current rect. Layout derives
 * every measure anew and keeps none, so it can run again after each change of size; a cell's index
 * in the list alone decides its column and row.
 */
#include "game/gameplay/BoardGrid.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/gameplay/LetterCell.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(BoardGrid, "BoardGrid", "Game") { type.Base<Engine::Behaviour>(); }

void BoardGrid::Layout() {
    Engine::RectTransform* board = dynamic_cast<Engine::RectTransform*>(&GetTransform());
    if (board == nullptr) return;
    const Engine::Rect rect = board->Rect();
    const float side = std::max(0.0f, std::min(rect.width, rect.height));
    const float gap = side * GAP_FRACTION;
    // A side of 340 gives gaps of 10 and tiles of (340 - 30) / 4 = 77.5. Cell 5 is then in column
    // 1, row 1, centred 87.5 + 38.75 = 126.25 from the left and top of the square.
    const float tile = std::max(0.0f, (side - gap * (SIDE_CELLS - 1)) / SIDE_CELLS);
    const float left = (rect.width - side) / 2.0f;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        const Engine::Ref<LetterCell>& cell = _cells[i];
        if (!cell) continue;
        auto* cellRect = dynamic_cast<Engine::RectTransform*>(&cell->GetTransform());
        if (cellRect == nullptr) continue;
        const auto column = static_cast<float>(static_cast<int>(i) % SIDE_CELLS);
        const auto row = static_cast<float>(static_cast<int>(i) / SIDE_CELLS);
        // Anchored at the board's top left, pivot at the tile's centre.
        cellRect->SetAnchorMin({0.0f, 1.0f});
        cellRect->SetAnchorMax({0.0f, 1.0f});
        cellRect->SetPivot({0.5f, 0.5f});
        cellRect->SetSizeDelta({tile, tile});
        cellRect->SetAnchoredPosition(
            {left + column * (tile + gap) + tile / 2.0f, -(row * (tile + gap) + tile / 2.0f)});
        if (side > 0.0f && cell->LetterText())
            cell->LetterText()->SetFontSize(_letterSize * side / REFERENCE_SIDE);
    }
}
