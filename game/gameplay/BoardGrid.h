// Lays the board's 16 cells out as a 4x4 square grid inside the board's rect whenever its size changes:
// the square's side is the smaller of the rect's width and height, centred across and aligned to the
// top, with gaps of 10/340 of the side; the letters scale with the tiles.
#pragma once

#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class LetterCell;

class BoardGrid : public Engine::Behaviour {
public:
    RT_CLASS(BoardGrid);

    static constexpr int SIDE_CELLS = 4;
    // The gap between tiles as a fraction of the square's side.
    static constexpr float GAP_FRACTION = 10.0f / 340.0f;
    // The square's side at which letters show at the theme's board-letter size.
    static constexpr float REFERENCE_SIDE = 340.0f;

    BoardGrid() = default;

    void SetCells(std::vector<Engine::Ref<LetterCell>> cells) { _cells = std::move(cells); }
    void SetLetterSize(float size) { _letterSize = size; }
    // Places every cell for the rect's current size.
    void Layout();

protected:
    void Start() override { Layout(); }
    void OnRectSizeChanged() override { Layout(); }

private:
    std::vector<Engine::Ref<LetterCell>> _cells;
    float _letterSize = 30.0f;
};
