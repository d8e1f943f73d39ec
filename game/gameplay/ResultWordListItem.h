// One word of the end list: the word as a button whose click marks it on the board, coloured by whether
// the player found it.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "runtime/Action.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class ResultWordListItem : public Engine::Behaviour {
public:
    RT_CLASS(ResultWordListItem);

    static constexpr float HEIGHT = 26.0f;

    ResultWordListItem() = default;

    // The registered template "ResultWordListItem": anchored at its container's top left.
    static const Engine::Template<ResultWordListItem>& Template();

    void SetWord(std::string word);
    const std::string& GetWord() const { return _word; }
    void SetPosition(float x, float y);
    // Adds a click handler.
    void SetButtonAction(const System::Action<>& action);
    void SetColor(Engine::Color color);
    Engine::Color GetColor() const;
    Engine::Vector2 GetSizeDelta() const;

    const Engine::Ref<Engine::Text>& WordText() const { return _wordText; }
    const Engine::Ref<Engine::RectTransform>& Rect() const { return _rectTransform; }
    const Engine::Ref<Zorv::Tovak::View::Button>& Button() const { return _button; }

private:
    Engine::Ref<Engine::Text> _wordText;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Zorv::Tovak::View::Button> _button;
    std::string _word;
};
