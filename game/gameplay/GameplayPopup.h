// The round screen, on which a round is played online or solo: the 4x4 board built from the round's
// letters, the drag through neighbouring cells that builds a word, the judgement of a released word, the
// found-word list, the objective and its progress, and the round's end: the end panel with every word of
// the round, and online the result submission and the hand-over to the results screen. Built from the
// template "GameplayPopup" (PopupController::OpenGameplay); the round itself is GameConfig's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "game/popups/Popup.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/Dictionary.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Routine;
class ScrollRect;
class SlicedFilledImage;
class Sprite;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class FoundWord;
class GameResultData;
class GameResultRequest;
class InGameTimer;
class LetterCell;
class ResultWordListItem;
class ResultWordListTitle;
class SubmitResultData;

class GameplayPopup : public Popup {
public:
    RT_CLASS(GameplayPopup);

    // Cells on the board, and word lengths with a remaining count (3 to 10 letters).
    static constexpr int CELL_COUNT = 16;
    static constexpr int LENGTH_ROWS = 8;
    // Seconds a judged word's colours are held.
    static constexpr float BLINK_SECONDS = 0.2f;
    // The end panel: the board's width and the found-word holder's height, in canvas units.
    static constexpr float END_BOARD_WIDTH = 218.0f;
    static constexpr float END_HOLDER_HEIGHT = 442.0f;
    static constexpr float BOARD_TWEEN_SECONDS = 0.35f;
    static constexpr float HOLDER_TWEEN_SECONDS = 0.5f;
    static constexpr float HOLDER_TWEEN_DELAY = 0.3f;
    // Milliseconds of play the Idealist ranking counts in; also "no longest word yet".
    static constexpr double NO_LONGEST_WORD_TIME = 90000.0;
    // The end list shows at most this many words; a larger list is cut with one warning.
    static constexpr std::size_t MAX_END_LIST_WORDS = 1000;
    // The newest found row's colour (8-bit 255, 235, 4).
    static constexpr Engine::Color NEWEST_ROW_COLOR{1.0f, 0.92156863f, 0.015686275f, 1.0f};

    GameplayPopup() = default;

    // The registered template: top bar, objective card, word preview, board, end-panel card and
    // countdown, the remaining counts and the found-word holder.
    static const Engine::Template<GameplayPopup>& Template();

    void OnCreate() override;
    void OnStartedOpening() override;
    void OnCompletedOpening() override;
    void OnStartedClosing() override;

    // The cells' enter action.
    void OnLetterEntered(LetterCell& cell);
    // Judges the path; also run by the end of play.
    void SubmitWord();
    // Scores a new word and shows the progress; returns the word's score.
    std::int32_t CalculateWordScoreAndUpdateProgress(const std::string& word);

    void OnGameEnded();
    void ConvertToEndGamePanel();
    void FillFoundWordsPanelWithAllWords();
    void MarkWord(const std::string& word);
    // Fills `cells` with the first path in board order that spells `word` through neighbours without
    // using a cell twice; leaves it empty when there is none.
    bool SearchWord(std::vector<Engine::Ref<LetterCell>>& cells, const std::string& word) const;
    void SubmitGameResult();
    // The submit reply: a level-up is the player's, so it is announced even when the screen is gone.
    static void OnGameSubmit(const std::shared_ptr<SubmitResultData>& reply);
    void UpdateResultsCountdown();
    // Sounds the last ten seconds of the round on each tick; touches no screen, so it may outlive the
    // one that registered it. Removes itself at 0 s.
    static void Play10SecondsCountdown();

    // Clock relays, joined to GameConfig's events while the screen is open.
    void FireTimeRemainingUpdate();
    void FireGameEnded();

    // What the round reached, for the screens that follow and for tests.
    std::int32_t RoundScore() const { return _roundScore; }
    std::int32_t MaxPossibleScore() const { return _maxPossibleScore; }
    std::int32_t RankingScore() const { return _rankingScore; }
    std::int32_t LongestWordLength() const { return _longestWordLength; }
    const std::string& LongestWordFound() const { return _longestWordFound; }
    double LongestWordTime() const { return _longestWordTime; }
    const std::vector<std::string>& FoundCorrectWords() const { return _foundCorrectWords; }
    const std::vector<std::int32_t>& TotalWordCounts() const { return _totalWordCounts; }
    const std::vector<Engine::Ref<LetterCell>>& LetterCells() const { return _letterCells; }
    const std::vector<Engine::Ref<LetterCell>>& SelectedCells() const { return _selectedCells; }
    const std::vector<Engine::Ref<LetterCell>>& SolutionMarkedCells() const { return _solutionMarkedCells; }
    const std::vector<Engine::Ref<FoundWord>>& FoundWords() const { return _foundWords; }
    const System::Dictionary<std::string, Engine::Ref<ResultWordListItem>>& ResultWordListItems() const {
        return _resultWordListItems;
    }
    const std::string& CreatedWord() const { return _createdWord; }
    bool IsWriting() const { return _isWriting; }
    bool IsAnimating() const { return _isAnimating; }
    bool TimerEnded() const { return _timerEnded; }
    bool InterShown() const { return _interShown; }
    std::int64_t EntryTime() const { return _entryTime; }
    const std::shared_ptr<GameResultRequest>& GameResultRequestSent() const { return _gameResultRequest; }
    const std::shared_ptr<GameResultData>& GameResultDataCache() const { return _gameResultDataCache; }
    // The end panel's texts and holders, by their template names too.
    const Engine::Ref<Engine::Text>& MarkedWordText() const { return _markedWordText; }
    const Engine::Ref<Engine::Text>& WordPreviewText() const { return _wordPreviewText; }
    const Engine::Ref<Engine::RectTransform>& BoardRect() const { return _boardRect; }
    const Engine::Ref<Engine::RectTransform>& FoundWordsHolder() const { return _foundWordsHolder; }
    const Engine::Ref<Engine::RectTransform>& FoundWordsContainer() const { return _foundWordsContainer; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Marks the cell selected, shows it selected, vibrates and extends the path and the word.
    void SelectCell(LetterCell& cell);
    void ShowPreview();
    // Every path cell deselected and shown with the sprite and colour; the path stays.
    void PaintPath(const std::shared_ptr<Engine::Sprite>& sprite, Engine::Color color);
    void ClearPath();
    Engine::Routine BlinkLetters();
    void UpdateFoundWordsDisplay(const std::string& word, std::int32_t score);
    void UpdateRemainingWordCounts(const std::string& word);
    void ShowProgress(float fraction);
    // Progress + 1 and "level_advanced" with `success`.
    void LogLevelEnd(bool success);
    // The round's one interstitial, once per screen.
    void RequestInterstitial();
    void Unsubscribe();
    // After the board's tween: marks the first unfound word (or the last word) and shows the card.
    void OnBoardShrunk();
    void OpenResults();
    // Lays out end-list items from the top; returns the container height.
    float LayOutEndList(const std::vector<Engine::Ref<Engine::RectTransform>>& items);

    // Editor references, set by the template.
    Engine::Ref<Engine::Text> _titleText;
    Engine::Ref<Engine::Text> _objectiveTypeText;
    Engine::Ref<Engine::Text> _idealistObjectiveTotalAmountText;
    Engine::Ref<Engine::Text> _otherObjectiveTotalAmountText;
    Engine::Ref<Engine::Text> _objectiveCompletedAmountText;
    Engine::Ref<Engine::Text> _resultsCountdownText;
    Engine::Ref<Engine::Text> _markedWordText;
    Engine::Ref<Engine::Text> _wordPreviewText;
    Engine::Ref<Engine::Text> _objectiveProgressPercentageText;
    Engine::Ref<Engine::Image> _objectiveBGImage;
    Engine::Ref<Engine::SlicedFilledImage> _objectiveProgressBar;
    Engine::Ref<Engine::GameObject> _idealistObjectiveContainer;
    Engine::Ref<Engine::GameObject> _otherObjectiveContainer;
    Engine::Ref<Engine::GameObject> _markedWordTextContainer;
    Engine::Ref<Engine::GameObject> _wordPreviewContainer;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;
    Engine::Ref<Engine::RectTransform> _foundWordsContainer;
    Engine::Ref<Engine::RectTransform> _boardRect;
    Engine::Ref<Engine::RectTransform> _foundWordsHolder;
    Engine::Ref<Engine::ScrollRect> _foundWordsScrollRect;
    Engine::Template<FoundWord> _foundWordTemplate;
    Engine::Template<ResultWordListItem> _resultWordListItemTemplate;
    Engine::Template<ResultWordListTitle> _resultWordListTitleTemplate;
    std::array<std::shared_ptr<Engine::Sprite>, 3> _objectiveBGSprites;
    std::array<std::shared_ptr<Engine::Sprite>, 3> _objectiveProgressSprites;
    std::vector<Engine::Ref<Engine::Text>> _totalWordTexts;
    std::vector<Engine::Ref<Engine::Text>> _totalWordTextLabels;
    std::vector<Engine::Ref<LetterCell>> _letterCells;
    std::shared_ptr<Engine::Sprite> _selectedCellSprite;
    std::shared_ptr<Engine::Sprite> _wrongCellSprite;
    std::shared_ptr<Engine::Sprite> _correctCellSprite;
    std::shared_ptr<Engine::Sprite> _defaultCellSprite;
    std::shared_ptr<Engine::Sprite> _solutionCellSprite;
    Engine::Color _selectedCellTextColor;
    Engine::Color _wrongCellTextColor;
    Engine::Color _correctCellTextColor;
    Engine::Color _defaultCellTextColor;
    Engine::Color _solutionCellTextColor;
    Engine::Color _alreadyFoundWordTextColor;
    Engine::Color _selectedWordTextColor;
    Engine::Ref<InGameTimer> _timer;

    // Round state.
    std::vector<std::int32_t> _totalWordCounts;
    std::vector<Engine::Ref<LetterCell>> _selectedCells;
    std::vector<Engine::Ref<LetterCell>> _solutionMarkedCells;
    System::Dictionary<std::string, Engine::Ref<ResultWordListItem>> _resultWordListItems;
    std::string _createdWord;
    bool _isWriting = false;
    bool _isAnimating = false;
    bool _timerEnded = false;
    std::vector<Engine::Ref<FoundWord>> _foundWords;
    std::int32_t _longestWordLength = 0;
    std::string _longestWordFound;
    double _longestWordTime = NO_LONGEST_WORD_TIME;
    std::int32_t _rankingScore = 0;
    std::int32_t _roundScore = 0;
    std::int32_t _maxPossibleScore = 0;
    std::vector<std::string> _foundCorrectWords;
    std::int64_t _entryTime = 0;
    bool _interShown = false;
    std::shared_ptr<GameResultData> _gameResultDataCache;
    std::shared_ptr<GameResultRequest> _gameResultRequest;
    System::Chain<System::Action<>> _onTimeRemainingChanged;
    System::Chain<System::Action<>> _onGameEnded;

    // Whether the opening joined the clock, and whether the results countdown has run its course.
    bool _subscribed = false;
    bool _resultsCountdownDone = false;
    // The end list's rows and headings in list order, for layout.
    std::vector<Engine::Ref<Engine::RectTransform>> _endListItems;

    static inline bool _countdownRegistered = false;
};
