/*
 * Builds and fills a row of the found-word list. Template creates the row's objects and their
 * links once and registers the result; later callers get the same one. The setters then work on a
 * single row, and each skips a text that is not there.
 */
#include "game/gameplay/FoundWord.h"

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(FoundWord, "FoundWord", "Game") { type.Base<Engine::Behaviour>(); }

const Engine::Template<FoundWord>& FoundWord::Template() {
    // Built and registered on the first call only; a function-local static also keeps two threads
    // from building it twice.
    static const Engine::Template<FoundWord> value = [] {
        Engine::Template<FoundWord> made("FoundWord", [](Engine::GameObject& root) {
            Engine::Ref<Engine::RectTransform> rect = root.AddComponent<Engine::RectTransform>();
            rect->SetAnchorMin({0.0f, 1.0f});
            rect->SetAnchorMax({1.0f, 1.0f});
            rect->SetPivot({0.5f, 1.0f});
            rect->SetAnchoredPosition({0.0f, 0.0f});
            rect->SetSizeDelta({0.0f, ROW_HEIGHT});
            Engine::Ref<FoundWord> row = root.AddComponent<FoundWord>();
            row->rectTransform = rect;
            // Taken as position and size about a centred pivot, these numbers leave 6 units free
            // on the left and end the word 28 from the right, just where the 24 wide score begins.
            Engine::Ref<Engine::RectTransform> word =
                UiKit::Rect(*rect, "Word", {0.0f, 0.0f}, {1.0f, 1.0f}, {-11.0f, 0.0f}, {-34.0f, 0.0f});
            row->_wordText =
                UiKit::AddLabel(*word, "", "body", "onBackground", Engine::TextAnchor::MiddleLeft);
            Engine::Ref<Engine::RectTransform> score =
                UiKit::Rect(*rect, "Score", {1.0f, 0.0f}, {1.0f, 1.0f}, {-16.0f, 0.0f}, {24.0f, 0.0f});
            row->_scoreText =
                UiKit::AddLabel(*score, "", "body", "onBackground", Engine::TextAnchor::MiddleRight);
            // Round data is shown as it is, never read as markup.
            row->_wordText->SetSupportRichText(false);
            row->_scoreText->SetSupportRichText(false);
            // Ten letters fit the narrow list by shrinking.
            row->_wordText->SetResizeTextForBestFit(true);
            row->_wordText->SetResizeTextMinSize(9);
            // The upper limit is the label's own size, so long words shrink, down to 9, and short
            // ones do not grow.
            row->_wordText->SetResizeTextMaxSize(static_cast<int>(row->_wordText->FontSize()));
            return row;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void FoundWord::SetWord(std::string word) {
    _word = std::move(word);
    if (_wordText) _wordText->SetText(_word);
}

void FoundWord::SetScore(std::string score) {
    _score = std::move(score);
    if (_scoreText) _scoreText->SetText(_score);
}

void FoundWord::SetColor(Engine::Color color) {
    if (_wordText) _wordText->SetColor(color);
    if (_scoreText) _scoreText->SetColor(color);
}
