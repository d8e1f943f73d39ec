// One row of the round screen's found-word list: the word on the left, its score on the right.
#pragma once

#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/math/Color.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

class FoundWord : public Engine::Behaviour {
public:
    RT_CLASS(FoundWord);

    // Rows are this many canvas units high.
    static constexpr float ROW_HEIGHT = 26.0f;

    FoundWord() = default;

    // The registered template "FoundWord": anchored at its container's top, full width.
    static const Engine::Template<FoundWord>& Template();

    void SetWord(std::string word);
    const std::string& GetWord() const { return _word; }
    void SetScore(std::string score);
    const std::string& GetScore() const { return _score; }
    // Colours both texts.
    void SetColor(Engine::Color color);

    Engine::Ref<Engine::RectTransform> rectTransform;
    const Engine::Ref<Engine::Text>& WordText() const { return _wordText; }
    const Engine::Ref<Engine::Text>& ScoreText() const { return _scoreText; }

private:
    Engine::Ref<Engine::Text> _wordText;
    Engine::Ref<Engine::Text> _scoreText;
    std::string _word;
    std::string _score;
};
