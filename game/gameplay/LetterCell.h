// One cell of the board: its letter, its place (column, row), whether it is on the path being dragged,
// and its look (background sprite and letter colour). Its touch area reports the pointer entering it.
#pragma once

#include <memory>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2Int.h"
#include "runtime/Action.h"

namespace Engine {
class Image;
class Sprite;
class Text;
}  // namespace Engine

class TouchArea;

class LetterCell : public Engine::Behaviour {
public:
    RT_CLASS(LetterCell);

    LetterCell() = default;

    // Stores the letter and shows it; U+0000 shows nothing (a board shorter than 16 letters).
    void SetLetter(char32_t letter);
    char32_t GetLetter() const { return _letter; }
    // Column x = index mod 4, row y = index div 4.
    void SetPosition(Engine::Vector2Int position) { _position = position; }
    Engine::Vector2Int GetPosition() const { return _position; }
    void SetSelected(bool selected) { _isSelected = selected; }
    bool IsSelected() const { return _isSelected; }
    void SetViewState(const std::shared_ptr<Engine::Sprite>& sprite, Engine::Color textColor);
    // Adds, to the touch area's enter action, one that calls `action` with this cell.
    void SetEnterAction(const System::Action<LetterCell&>& action);
    // The eight surrounding cells, diagonals included; never the cell itself.
    bool IsNeighbourWith(const LetterCell& other) const;

    const Engine::Ref<Engine::Text>& LetterText() const { return _letterText; }
    const Engine::Ref<Engine::Image>& Background() const { return _bg; }
    const Engine::Ref<TouchArea>& Touch() const { return _touchArea; }

    // What the template wires.
    void SetParts(Engine::Ref<Engine::Text> letterText, Engine::Ref<Engine::Image> bg,
                  Engine::Ref<TouchArea> touchArea) {
        _letterText = std::move(letterText);
        _bg = std::move(bg);
        _touchArea = std::move(touchArea);
    }

private:
    Engine::Ref<Engine::Text> _letterText;
    Engine::Ref<Engine::Image> _bg;
    Engine::Ref<TouchArea> _touchArea;
    char32_t _letter = 0;
    bool _isSelected = false;
    Engine::Vector2Int _position;
};
