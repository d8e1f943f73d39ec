// A heading of the end list: the word length of the words listed below it ("7 letters"), as a chip.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/math/Vector2.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

class ResultWordListTitle : public Engine::Behaviour {
public:
    RT_CLASS(ResultWordListTitle);

    static constexpr float HEIGHT = 22.0f;

    ResultWordListTitle() = default;

    // The registered template "ResultWordListTitle": anchored at its container's top left.
    static const Engine::Template<ResultWordListTitle>& Template();

    void SetTitle(std::string title);
    void SetPosition(float x, float y);
    Engine::Vector2 GetSizeDelta() const;

    const Engine::Ref<Engine::Text>& TitleText() const { return _titleText; }
    const Engine::Ref<Engine::RectTransform>& Rect() const { return _rectTransform; }

private:
    Engine::Ref<Engine::Text> _titleText;
    Engine::Ref<Engine::RectTransform> _rectTransform;
};
