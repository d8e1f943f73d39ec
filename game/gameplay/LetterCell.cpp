/*
 * Keeps a cell's letter and place, and passes its look on to the wired text and image. Parts that
 * are not wired are skipped, while the letter is stored either way.
 */
#include "game/gameplay/LetterCell.h"

#include <cstdlib>

#include "engine/ui/canvas/Image.h"
#include "engine/ui/text/Text.h"
#include "game/gameplay/TouchArea.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LetterCell, "LetterCell", "Game") { type.Base<Engine::Behaviour>(); }

void LetterCell::SetLetter(char32_t letter) {
    _letter = letter;
    if (_letterText) _letterText->SetText(letter == 0 ? std::string() : System::Text::FromCodePoint(letter));
}

void LetterCell::SetViewState(const std::shared_ptr<Engine::Sprite>& sprite, Engine::Color textColor) {
    if (_bg) _bg->SetSprite(sprite);
    if (_letterText) _letterText->SetColor(textColor);
}

void LetterCell::SetEnterAction(const System::Action<LetterCell&>& action) {
    if (!_touchArea) return;
    // The action outlives this call in the touch area's chain, so it holds a Ref and tests it on
    // each run.
    Engine::Ref<LetterCell> self(this);
    _touchArea->enterAction.Add(System::Action<>([self, action] {
        if (self) action(*self);
    }));
}

bool LetterCell::IsNeighbourWith(const LetterCell& other) const {
    if (&other == this) return false;
    // Columns and rows are compared separately, so row ends do not join: indexes 3 and 4 are (3,0)
    // and (0,1), three columns apart.
    return std::abs(_position.x - other._position.x) <= 1 && std::abs(_position.y - other._position.y) <= 1;
}
