/*
 * Runs a round of the word game from the first touch to the results. OnCreate fills the board and
 * OnStartedOpening joins the round clock; touches then build a path of cells, and releasing it
 * makes SubmitWord judge, score and list the word. When the clock ends, OnGameEnded judges a path
 * still held and swaps the found rows for the full word list. Online, it also submits the result,
 * and the clock then drives the countdown to the results. Two flags guard the phases: _isAnimating
 * blocks input during a blink, _timerEnded ends it for good.
 */
#include "game/gameplay/GameplayPopup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/routine/WaitSeconds.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/tween/Ease.h"
#include "engine/ui/tween/Tween.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "framework/Button.h"
#include "framework/SafeListenerExtensions.h"
#include "game/gameplay/FoundWord.h"
#include "game/gameplay/InGameTimer.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/ResultWordListItem.h"
#include "game/gameplay/ResultWordListTitle.h"
#include "game/gameplay/TouchArea.h"
#include "game/haptics/VibrationManager.h"
#include "game/haptics/VibrationType.h"
#include "game/look/SoundManager.h"
#include "game/player/AchievementData.h"
#include "game/player/Achievements.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/round/WordEvaluator.h"
#include "game/server/GameResultData.h"
#include "game/server/GameResultRequest.h"
#include "game/server/RequestArg.h"
#include "game/server/SubmitResultData.h"
#include "game/server/SubmitResultRequest.h"
#include "runtime/Enum.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventParam.h"
#include "sdk/core/UserData.h"
#include "sdk/data/Localization.h"

RT_DEFINE_TYPE(GameplayPopup, "GameplayPopup", "Game") { type.Base<Popup>(); }

namespace {

using Engine::Ref;
using Zorv::Ostrel::GameData::Analytics;
using Zorv::Ostrel::GameData::EventParam;
using Zorv::TremorLoom::VibrationManager;
using Zorv::TremorLoom::VibrationType;

constexpr const char* kLetterKey = "multi_type_b_txt_letter";
constexpr const char* kResultsCountdownKey = "multi_type_b_txt_secondresults";
// Seconds left of the online cycle at which the results flow moves on.
constexpr std::int64_t kInterstitialAt = 25;
constexpr std::int64_t kResultsRequestAt = 20;
constexpr std::int64_t kResultsOpenAt = 15;
// From 9 down to 0 makes ten values, hence ten sounds when the clock ticks once a second.
constexpr std::int64_t kLastSecondsFrom = 9;
// The rank an offline round reports to the achievements.
constexpr std::int32_t kOfflineRank = 10000;

std::string ReplaceAll(std::string text, std::string_view token, std::string_view value) {
    // The search resumes behind the inserted value, so a value that itself holds the token is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// "%@ letters" with the length.
std::string LettersText(std::int64_t length) {
    return ReplaceAll(Localization::GetText(kLetterKey), "%@", std::to_string(length));
}

// Truncates towards zero; NaN and infinities give 0, and values beyond the 32-bit range its bound.
std::int32_t TruncateToInt32(double value) {
    // NaN would pass through the clamp below and reach the cast, which is undefined for it.
    if (!std::isfinite(value)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // The clamp comes before the cast because converting a double outside the target range is
    // undefined. Both bounds are exact as doubles, so 3e9 becomes 2147483647, and -2.7 becomes -2.
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

// Word lengths are compared in this unit throughout, so a letter of several bytes counts once,
// just as it fills one cell.
std::int32_t CodePoints(std::string_view word) {
    return static_cast<std::int32_t>(System::Text::Length(word));
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::string Join(const std::vector<std::string>& words, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += separator;
        joined += words[i];
    }
    return joined;
}

std::string ModeName() { return System::Enum::ToString(GameConfig::Mode()); }

void Vibrate(const VibrationType& type) { VibrationManager::Vibrate(type); }

// Bound to a static function and not to a screen, so each call builds an equal action and one
// round screen can remove what another added.
System::Action<> CountdownAction() { return System::Action<>(&GameplayPopup::Play10SecondsCountdown); }

}  // namespace

void GameplayPopup::OnCreate() {
    Popup::OnCreate();
    if (_titleText) _titleText->SetText(Localization::GetText("mailSubject"));
    if (_markedWordText) _markedWordText->SetText("");
    if (_closeButton) {
        _closeButton->AddButtonClickListener(System::Action<>([] {
            if (Ref<PopupController> controller = PopupController::Instance())
                controller->CloseAllExcept<MenuView>();
        }));
    }
    if (_objectiveProgressBar) _objectiveProgressBar->SetFillAmount(0.0f);

    // The board, row by row. A board of another length keeps its first 16 letters, or leaves the rest
    // of the cells empty and untouchable.
    const std::u32string letters = System::Text::Decode(GameConfig::GetBoard());
    // A mismatch only warns, as the loop below copes with both cases: of 18 letters the last two
    // are dropped, and with 14 the cells at index 14 and 15 get letter 0.
    if (letters.size() != CELL_COUNT) {
        Engine::Console::Warning("GameplayPopup: the board has " + std::to_string(letters.size()) +
                                 " letters instead of 16");
    }
    for (std::size_t i = 0; i < _letterCells.size(); ++i) {
        const Ref<LetterCell>& cell = _letterCells[i];
        if (!cell) continue;
        const char32_t letter = i < letters.size() ? letters[i] : 0;
        cell->SetLetter(letter);
        cell->SetSelected(false);
        // Column first, then row, so cell 6 sits at (2, 1). BoardGrid::Layout splits the index in
        // the same way; the two must agree, or cells that look adjacent would not have adjacent
        // positions.
        cell->SetPosition({static_cast<int>(i) % 4, static_cast<int>(i) / 4});
        cell->SetViewState(_defaultCellSprite, _defaultCellTextColor);
        cell->SetEnterAction(System::Action<LetterCell&>(this, &GameplayPopup::OnLetterEntered));
        if (letter == 0 && cell->Touch()) cell->Touch()->GetGameObject().SetActive(false);
    }

    if (_wordPreviewContainer) _wordPreviewContainer->SetActive(false);
    if (_markedWordTextContainer) _markedWordTextContainer->SetActive(false);
    if (_resultsCountdownText) _resultsCountdownText->GetGameObject().SetActive(false);

    const std::vector<std::string>& words = GameConfig::GetWords();
    // The first word's length is taken as the longest, which relies on the round's list starting
    // with a longest word. In an Idealist round this length decides which words score.
    _longestWordLength = words.empty() ? 0 : CodePoints(words.front());

    const GameType type = GameConfig::Type();
    const bool idealist = type != GameType::Classic && type != GameType::Rationalist;
    // Picks the entry in the three-part key and sprite arrays. Types other than the two named ones
    // fall to entry 2, in step with idealist above.
    const std::size_t look = type == GameType::Classic ? 0 : type == GameType::Rationalist ? 1 : 2;
    if (_idealistObjectiveContainer) _idealistObjectiveContainer->SetActive(idealist);
    if (_otherObjectiveContainer) _otherObjectiveContainer->SetActive(!idealist);
    const char* const typeKeys[3] = {"general_txt_h_blue", "general_txt_h_green", "general_txt_h_red"};
    if (_objectiveTypeText) _objectiveTypeText->SetText(Localization::GetText(typeKeys[look]));
    if (_objectiveBGImage) _objectiveBGImage->SetSprite(_objectiveBGSprites[look]);
    if (_objectiveProgressBar) _objectiveProgressBar->SetSprite(_objectiveProgressSprites[look]);
    if (idealist) {
        if (_idealistObjectiveTotalAmountText)
            _idealistObjectiveTotalAmountText->SetText(LettersText(_longestWordLength));
    } else {
        if (_otherObjectiveTotalAmountText)
            _otherObjectiveTotalAmountText->SetText(std::to_string(GameConfig::GetMaxPossibleScore()));
        if (_objectiveCompletedAmountText) _objectiveCompletedAmountText->SetText("0");
    }

    _totalWordCounts = GameConfig::GetWordCounts();
    // Leaves exactly LENGTH_ROWS counts: a short list is filled up with 0, a long one cut. The
    // counts go down as words are found, so what remains at the end is the number of words missed.
    _totalWordCounts.resize(LENGTH_ROWS, 0);
    _maxPossibleScore = GameConfig::GetMaxPossibleScore(type);
    for (std::size_t i = 0; i < _totalWordTexts.size(); ++i) {
        if (i < _totalWordTextLabels.size() && _totalWordTextLabels[i])
            _totalWordTextLabels[i]->SetText(LettersText(static_cast<std::int64_t>(i) + 3));
        const std::int32_t count = i < _totalWordCounts.size() ? _totalWordCounts[i] : 0;
        // A length without words shows a dash from the start, while a length whose words have all
        // been found shows 0 through UpdateRemainingWordCounts.
        if (_totalWordTexts[i]) _totalWordTexts[i]->SetText(count == 0 ? "-" : std::to_string(count));
    }
    if (_objectiveProgressPercentageText)
        _objectiveProgressPercentageText->SetText(System::Format("{0:P1}", 0.0f));
}

void GameplayPopup::OnStartedOpening() {
    Popup::OnStartedOpening();
    // A screen comes back when one over it closes; it joins the clock once only.
    if (_subscribed) return;
    _subscribed = true;
    // GameConfig calls the two Fire methods, and these pass the call on to the screen's own lists.
    // The timer view and the results countdown can so join and leave without a registration of
    // their own in GameConfig.
    if (_timer) {
        _timer->UpdateView();
        _onTimeRemainingChanged.Add(System::Action<>(_timer.Get(), &InGameTimer::UpdateView));
    }
    _onGameEnded.Add(System::Action<>(this, &GameplayPopup::OnGameEnded));
    const double passed = GameConfig::GetTimePassed();
    // Whole seconds already gone on entry. LogLevelEnd takes them off again, so entering at 12.7
    // and ending at 90 gives a duration of 78.
    _entryTime = std::isfinite(passed) ? static_cast<std::int64_t>(std::trunc(passed)) : 0;
    GameConfig::AddOnTimeRemainingChanged(System::Action<>(this, &GameplayPopup::FireTimeRemainingUpdate));
    GameConfig::AddOnGameEnded(System::Action<>(this, &GameplayPopup::FireGameEnded));
    // Exactly one registration, whichever round screen made it.
    GameConfig::RemoveOnTimeRemainingChanged(CountdownAction());
    GameConfig::AddOnTimeRemainingChanged(CountdownAction());
}

void GameplayPopup::OnCompletedOpening() {
    Popup::OnCompletedOpening();
    // The screens that led here leave the stack.
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    controller->Close<GameResultPopup>();
    controller->Close<GameplayIntroPopup>();
    controller->Close<GameplayMPLobbyPopup>();
    controller->Close<GameplaySPLobbyPopup>();
}

// _subscribed stays true after this, so a return to the screen passes OnStartedOpening without
// joining the clock again.
void GameplayPopup::OnStartedClosing() {
    Popup::OnStartedClosing();
    // Also when another screen opens over this one: the round's own flow has ended then.
    Unsubscribe();
    // Before the time is up the round counts as abandoned and is logged without success;
    // afterwards OnGameEnded has already logged its end.
    if (!_timerEnded) LogLevelEnd(false);
    // UpdateResultsCountdown may have asked for the ad already; the shared flag keeps it to one
    // request for the screen.
    if (!_interShown) RequestInterstitial();
    // The last ten seconds go on under a screen opened over the round, and stop when it is left.
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller || !controller->IsInStack(*this))
        GameConfig::RemoveOnTimeRemainingChanged(CountdownAction());
}

void GameplayPopup::OnDestroy() {
    // A screen removed from below runs no hook; its clock registrations must not outlive it.
    GameConfig::RemoveOnTimeRemainingChanged(System::Action<>(this, &GameplayPopup::FireTimeRemainingUpdate));
    GameConfig::RemoveOnGameEnded(System::Action<>(this, &GameplayPopup::FireGameEnded));
}

// Clears both layers: the screen's own lists, with the timer view and countdown in them, and the
// two registrations that feed those lists.
void GameplayPopup::Unsubscribe() {
    _onTimeRemainingChanged = {};
    _onGameEnded = {};
    GameConfig::RemoveOnTimeRemainingChanged(System::Action<>(this, &GameplayPopup::FireTimeRemainingUpdate));
    GameConfig::RemoveOnGameEnded(System::Action<>(this, &GameplayPopup::FireGameEnded));
}

// A call that still arrives after Unsubscribe finds the list empty and does nothing.
void GameplayPopup::FireTimeRemainingUpdate() {
    if (!_onTimeRemainingChanged.IsEmpty())
        Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(_onTimeRemainingChanged);
}

void GameplayPopup::FireGameEnded() {
    if (!_onGameEnded.IsEmpty()) Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(_onGameEnded);
}

// Uses no state of a screen, which is what lets it sound on while another one covers the round. At
// 0 it takes itself off the clock but still plays a last time, since 0 passes the limit below.
void GameplayPopup::Play10SecondsCountdown() {
    const std::int64_t remaining = GameConfig::GetTimeRemaining();
    if (remaining == 0) GameConfig::RemoveOnTimeRemainingChanged(CountdownAction());
    if (remaining > kLastSecondsFrom) return;
    if (Ref<SoundManager> sound = SoundManager::Instance()) sound->PlayLast10Seconds();
}

// --- Input and selection ---

void GameplayPopup::Update() {
    // Once time is up, presses and releases no longer count: OnGameEnded submits the last path
    // itself, and the board then serves to show solutions.
    if (_timerEnded) return;
    if (Engine::Input::GetMouseButtonDown(0)) {
        _isWriting = true;
    } else if (Engine::Input::GetMouseButtonUp(0)) {
        // A release is submitted even when no cell was touched; SubmitWord drops paths that are
        // too short.
        _isWriting = false;
        SubmitWord();
    }
}

// Grows or shortens the path as the pointer moves from cell to cell. With A, B, C selected, a free
// neighbour of C is added, entering B again drops C, and entering A does nothing.
void GameplayPopup::OnLetterEntered(LetterCell& cell) {
    if (_timerEnded || _isAnimating) return;
    // The press that lands on a cell comes before this frame's Update sets _isWriting.
    if (!_isWriting && !Engine::Input::GetMouseButtonDown(0)) return;
    const std::size_t count = _selectedCells.size();
    if (count == 0) {
        ShowPreview();
        SelectCell(cell);
    } else if (count == 1) {
        // A single cell leaves nothing to step back to. The branch below can rely on at least two
        // cells, without which end() - 2 would not exist.
        if (cell.IsNeighbourWith(*_selectedCells.front())) SelectCell(cell);
    } else {
        const auto onPath =
            std::find_if(_selectedCells.begin(), _selectedCells.end(),
                         [&](const Ref<LetterCell>& selected) { return selected.Get() == &cell; });
        if (onPath != _selectedCells.end()) {
            // Only the cell before the last steps back; any other cell of the path is ignored.
            if (onPath == _selectedCells.end() - 2) {
                const Ref<LetterCell> last = _selectedCells.back();
                last->SetSelected(false);
                last->SetViewState(_defaultCellSprite, _defaultCellTextColor);
                Vibrate(VibrationType::LightImpact);
                _selectedCells.pop_back();
                // The word loses its last code point together with the cell, so text and path keep
                // the same length; cutting a single byte could split a letter.
                const std::size_t letters = System::Text::Length(_createdWord);
                _createdWord =
                    letters > 0 ? System::Text::Substring(_createdWord, 0, letters - 1) : std::string();
            }
        } else if (cell.IsNeighbourWith(*_selectedCells.back())) {
            SelectCell(cell);
        }
    }
    if (_wordPreviewText) _wordPreviewText->SetText(_createdWord);
}

// The one place where a cell joins the path. Cell and letter are added together, so letter n of
// _createdWord belongs to cell n of _selectedCells, which stepping back depends on.
void GameplayPopup::SelectCell(LetterCell& cell) {
    cell.SetSelected(true);
    cell.SetViewState(_selectedCellSprite, _selectedCellTextColor);
    Vibrate(VibrationType::HeavyImpact);
    _selectedCells.push_back(Ref<LetterCell>(&cell));
    System::Text::AppendCodePoint(_createdWord, cell.GetLetter());
}

void GameplayPopup::ShowPreview() {
    if (_wordPreviewContainer) _wordPreviewContainer->SetActive(true);
}

// Changes the look and takes off the selected mark, but leaves the cells in the path. SubmitWord
// can so colour them now, and ClearPath still finds them after the blink.
void GameplayPopup::PaintPath(const std::shared_ptr<Engine::Sprite>& sprite, Engine::Color color) {
    for (const Ref<LetterCell>& cell : _selectedCells) {
        if (!cell) continue;
        cell->SetSelected(false);
        cell->SetViewState(sprite, color);
    }
}

void GameplayPopup::ClearPath() {
    PaintPath(_defaultCellSprite, _defaultCellTextColor);
    _selectedCells.clear();
}

// --- Judging a word ---

void GameplayPopup::SubmitWord() {
    // Comes before the returns below, so the preview goes away on short paths and during a blink
    // too.
    if (_wordPreviewContainer) _wordPreviewContainer->SetActive(false);
    // During a blink the path still belongs to the word just judged and its text is already empty,
    // so a release must not judge it again.
    if (_isAnimating) return;
    // Counts cells. One or two are dropped without sound, vibration or blink, so a stray tap costs
    // the player no waiting time.
    if (_selectedCells.size() < 3) {
        ClearPath();
        _createdWord.clear();
        return;
    }
    const std::string word = _createdWord;
    const Ref<SoundManager> sound = SoundManager::Instance();
    // Set in each of the three branches below, so the dereference after them has a target.
    const VibrationType* vibration = nullptr;
    std::shared_ptr<Engine::Sprite> sprite;
    Engine::Color color;
    if (!WordEvaluator::IsValidWord(word)) {
        if (sound) sound->PlayWrongWord();
        vibration = &VibrationType::Failure;
        sprite = _wrongCellSprite;
        color = _wrongCellTextColor;
    } else if (Contains(_foundCorrectWords, word)) {
        // A repeated word gets its own colour and sound, but leaves the score, the rows and the
        // remaining counts as they are.
        if (sound) sound->PlayAlreadyFoundWord();
        vibration = &VibrationType::Selection;
        sprite = _solutionCellSprite;
        color = _solutionCellTextColor;
    } else {
        // Scoring goes first because it raises _roundScore, which the achievements receive further
        // down with this word included.
        const std::int32_t score = CalculateWordScoreAndUpdateProgress(word);
        UpdateFoundWordsDisplay(word, score);
        UpdateRemainingWordCounts(word);
        // Tested before the word joins the list, so a palindrome is not its own reverse.
        const bool reverseFound = Contains(_foundCorrectWords, System::Text::Reverse(word));
        _foundCorrectWords.push_back(word);
        const std::int32_t length = CodePoints(word);
        // Strictly longer, so among words of equal length the one found first stays.
        if (length > CodePoints(_longestWordFound)) _longestWordFound = word;
        if (Ref<Achievements> achievements = Achievements::Instance())
            achievements->AddWordFound(word, _roundScore, score, reverseFound, _longestWordLength);
        if (sound && length >= GameConfig::MIN_WORD_LENGTH && length <= GameConfig::MAX_WORD_LENGTH)
            sound->PlayWordEntry(length);
        vibration = &VibrationType::Success;
        sprite = _correctCellSprite;
        color = _correctCellTextColor;
    }
    Vibrate(*vibration);
    PaintPath(sprite, color);
    // The text can go now, but the path must last until BlinkLetters has reset its cells.
    _createdWord.clear();
    StartRoutine(BlinkLetters());
}

// Holds the judged colours for BLINK_SECONDS. OnLetterEntered and SubmitWord both return while the
// flag is set, so the path cleared after the wait is still the judged one. The flag falls last, so
// no new path can start before the old one is gone.
Engine::Routine GameplayPopup::BlinkLetters() {
    _isAnimating = true;
    co_await Engine::WaitSeconds(BLINK_SECONDS);
    ClearPath();
    _isAnimating = false;
}

// Returns the score to show in the word's row and, on the way, raises the round score and the
// progress display. The two can differ: in an Idealist round a row may show 100 while the round
// score no longer moves.
std::int32_t GameplayPopup::CalculateWordScoreAndUpdateProgress(const std::string& word) {
    const std::int32_t length = CodePoints(word);
    // A round whose maximum is 0 shows no progress instead of dividing by it. Otherwise 30 points
    // of 120 give 0.25.
    const auto fraction = [this] {
        return _maxPossibleScore == 0
                   ? 0.0f
                   : static_cast<float>(_roundScore) / static_cast<float>(_maxPossibleScore);
    };
    const auto showScore = [&] {
        if (_objectiveCompletedAmountText)
            _objectiveCompletedAmountText->SetText(std::to_string(_roundScore));
        ShowProgress(fraction());
    };
    switch (GameConfig::Type()) {
        case GameType::Classic: {
            const std::int32_t score = WordEvaluator::GetWordScore(word);
            _roundScore += score;
            showScore();
            return score;
        }
        case GameType::Rationalist:
            _roundScore += 1;
            showScore();
            return 1;
        default:
            break;
    }
    // Idealist: only the round's longest length scores, and the first such word sets the time.
    if (length != _longestWordLength) return 0;
    // Once an earlier time is stored, further words of this length leave it and the round score
    // alone. The time is kept in milliseconds, so a find after 12.5 seconds is stored as 12500.
    if (_longestWordTime > NO_LONGEST_WORD_TIME - 1.0) {
        _roundScore = 100;
        ShowProgress(1.0f);
        _longestWordTime = GameConfig::GetTimePassed() * 1000.0;
    }
    return 100;
}

void GameplayPopup::ShowProgress(float fraction) {
    if (_objectiveProgressBar) _objectiveProgressBar->SetFillAmount(fraction);
    if (_objectiveProgressPercentageText)
        _objectiveProgressPercentageText->SetText(System::Format("{0:P1}", fraction));
}

// Puts the newest word on top, so a new word moves all older rows. Their places are not computed
// from an index but shifted by each row's own height plus a gap of 2.
void GameplayPopup::UpdateFoundWordsDisplay(const std::string& word, std::int32_t score) {
    if (!_foundWordsContainer || _foundWordTemplate.IsEmpty()) return;
    const Ref<FoundWord> row = Engine::Instantiate(_foundWordTemplate, _foundWordsContainer.Get());
    if (!row) return;
    row->SetWord(word);
    row->SetScore(std::to_string(score));
    row->SetColor(NEWEST_ROW_COLOR);
    // Of the older rows only the one that was newest until now has the highlight, so it alone
    // turns white. This must come before push_back, while back() is still that row.
    if (!_foundWords.empty() && _foundWords.back()) _foundWords.back()->SetColor(Engine::Color::White());
    // The new row is not in the list yet and so keeps its place at the top.
    for (const Ref<FoundWord>& older : _foundWords) {
        if (!older || !older->rectTransform) continue;
        const Engine::Vector2 at = older->rectTransform->AnchoredPosition();
        older->rectTransform->SetAnchoredPosition(
            {at.x, at.y - (older->rectTransform->SizeDelta().y + 2.0f)});
    }
    _foundWords.push_back(row);
    const float height = row->rectTransform ? row->rectTransform->SizeDelta().y : FoundWord::ROW_HEIGHT;
    const Engine::Vector2 size = _foundWordsContainer->SizeDelta();
    // One gap fewer than rows: three rows of 26 lie at 0, -28 and -56 and need 28 * 3 - 2 = 82.
    _foundWordsContainer->SetSizeDelta(
        {size.x, (height + 2.0f) * static_cast<float>(_foundWords.size()) - 2.0f});
    if (_foundWordsScrollRect) _foundWordsScrollRect->SetVerticalNormalizedPosition(1.0f);
}

void GameplayPopup::UpdateRemainingWordCounts(const std::string& word) {
    const std::int32_t slot = CodePoints(word) - GameConfig::MIN_WORD_LENGTH;
    // Slot 0 stands for the shortest allowed length. A word outside the slots changes nothing,
    // which keeps the access below within the counts.
    if (slot < 0 || static_cast<std::size_t>(slot) >= _totalWordCounts.size()) return;
    const std::int32_t count = --_totalWordCounts[static_cast<std::size_t>(slot)];
    if (static_cast<std::size_t>(slot) < _totalWordTexts.size() &&
        _totalWordTexts[static_cast<std::size_t>(slot)])
        _totalWordTexts[static_cast<std::size_t>(slot)]->SetText(std::to_string(count));
}

// --- The end of play ---

void GameplayPopup::OnGameEnded() {
    // Set before the other steps: it stops Update and OnLetterEntered, and tells OnStartedClosing
    // that the end of the round needs no second log entry.
    _timerEnded = true;
    // A path still held when time runs out counts. It must be judged before the log, the
    // achievements and the end list read the score and the found words.
    SubmitWord();
    LogLevelEnd(true);
    if (GameConfig::Mode() != GameMode::Online) {
        if (Ref<Achievements> achievements = Achievements::Instance()) {
            std::int32_t notFound = 0;
            // Each found word took one off the count for its length, so the rest adds up to the
            // words missed: 5, 3 and 0 left give 8.
            for (const std::int32_t count : _totalWordCounts) notFound += count;
            achievements->AddGameEnd(kOfflineRank, _roundScore, _maxPossibleScore - _roundScore,
                                     static_cast<std::int32_t>(_foundCorrectWords.size()), notFound);
        }
    }
    ConvertToEndGamePanel();
    // Takes out the timer view alone. The results countdown, which ConvertToEndGamePanel may just
    // have added to the same list, has to keep running.
    if (_timer) _onTimeRemainingChanged.Remove(System::Action<>(_timer.Get(), &InGameTimer::UpdateView));
    // Without this, another end signal would log the round and submit its result a second time.
    _onGameEnded.Remove(System::Action<>(this, &GameplayPopup::OnGameEnded));
}

// Progress rises by one on each call, for an abandoned round as well as a finished one, and the
// raised value is the one logged.
void GameplayPopup::LogLevelEnd(bool success) {
    const std::int32_t progress = Zorv::Ostrel::Core::UserData::GetProgress() + 1;
    Zorv::Ostrel::Core::UserData::SetProgress(progress);
    const double passed = GameConfig::GetTimePassed() - static_cast<double>(_entryTime);
    const float duration = std::isfinite(passed) ? static_cast<float>(std::trunc(passed)) : 0.0f;
    const EventParam extras[] = {
        EventParam("board_id", GameConfig::GetGameID()),
        EventParam("type", System::Enum::ToString(GameConfig::Type())),
        EventParam("found_word_count", static_cast<std::int32_t>(_foundCorrectWords.size())),
        EventParam("round_score", _roundScore),
        EventParam("found_words", Join(_foundCorrectWords, ",")),
        EventParam("board", GameConfig::GetBoard()),
    };
    Analytics::LogLevelEndEvent(ModeName(), progress, success, duration, extras);
}

void GameplayPopup::RequestInterstitial() {
    // Set before the ad is asked for, so that OnStartedClosing, should it run meanwhile, does not
    // ask again.
    _interShown = true;
    Zorv::Ostrel::Monetization::Ads::Interstitial()->Show(ModeName());
}

void GameplayPopup::ConvertToEndGamePanel() {
    // The list must be complete before the board tween ends, because OnBoardShrunk picks the first
    // word to mark from it.
    FillFoundWordsPanelWithAllWords();
    if (GameConfig::Mode() == GameMode::Online) {
        SubmitGameResult();
        // Called directly once, so the countdown text is filled in without waiting for the next
        // tick of the clock.
        UpdateResultsCountdown();
        // A clock jump may already have finished the countdown in that first call.
        if (!_resultsCountdownDone)
            _onTimeRemainingChanged.Add(System::Action<>(this, &GameplayPopup::UpdateResultsCountdown));
    }
    if (_boardRect) {
        // OnBoardShrunk hangs on this tween: the first solution is marked and the countdown text
        // shown only when the board has reached its end width.
        Engine::Tween::SizeDeltaX(_boardRect, END_BOARD_WIDTH, BOARD_TWEEN_SECONDS)
            ->SetEase(Engine::Ease::InOutSine)
            .OnComplete(System::Action<>(this, &GameplayPopup::OnBoardShrunk));
    }
    if (_foundWordsHolder) {
        Engine::Tween::SizeDeltaY(_foundWordsHolder, END_HOLDER_HEIGHT, HOLDER_TWEEN_SECONDS)
            ->SetEase(Engine::Ease::InOutSine)
            .SetDelay(HOLDER_TWEEN_DELAY);
    }
}

void GameplayPopup::OnBoardShrunk() {
    std::string first;
    // Looks for a listed word the player missed, so the board opens with something new. When all
    // listed words were found, the round's last word is taken; a round without words leaves the
    // board unmarked.
    for (const auto& [word, item] : _resultWordListItems) {
        if (!Contains(_foundCorrectWords, word)) {
            first = word;
            break;
        }
    }
    if (first.empty() && !GameConfig::GetWords().empty()) first = GameConfig::GetWords().back();
    if (!first.empty()) MarkWord(first);
    if (_markedWordTextContainer) _markedWordTextContainer->SetActive(!first.empty());
    if (GameConfig::Mode() == GameMode::Online && _resultsCountdownText)
        _resultsCountdownText->GetGameObject().SetActive(true);
}

// Replaces the rows made during play with the full list. Whatever an earlier call made is
// destroyed first, so a second call does not add the list twice.
void GameplayPopup::FillFoundWordsPanelWithAllWords() {
    for (const Ref<FoundWord>& row : _foundWords) {
        if (row) Engine::Object::Destroy(&row->GetGameObject());
    }
    _foundWords.clear();
    for (const Ref<Engine::RectTransform>& item : _endListItems) {
        if (item) Engine::Object::Destroy(&item->GetGameObject());
    }
    _endListItems.clear();
    _resultWordListItems.Clear();
    if (!_foundWordsContainer) return;

    const std::vector<std::string>& words = GameConfig::GetWords();
    std::size_t listed = words.size();
    if (listed > MAX_END_LIST_WORDS) {
        Engine::Console::Warning("GameplayPopup: the round has " + std::to_string(listed) +
                                 " words; the end list shows the first " +
                                 std::to_string(MAX_END_LIST_WORDS));
        listed = MAX_END_LIST_WORDS;
    }
    // The row buttons act long after this method has returned, so each holds this reference,
    // tested before use, and its own copy of the word.
    const Ref<GameplayPopup> self(this);
    // No word has length -1, so the first one gets a title too. A title comes at each change of
    // length, which relies on equal lengths standing together: 6, 6, 5 gives two titles, but 6, 5,
    // 6 would give three.
    std::int32_t currentLength = -1;
    for (std::size_t i = 0; i < listed; ++i) {
        const std::string& word = words[i];
        const std::int32_t length = CodePoints(word);
        if (length != currentLength && !_resultWordListTitleTemplate.IsEmpty()) {
            currentLength = length;
            if (Ref<ResultWordListTitle> title =
                    Engine::Instantiate(_resultWordListTitleTemplate, _foundWordsContainer.Get())) {
                title->SetTitle(LettersText(length));
                _endListItems.push_back(title->Rect());
            }
        }
        if (_resultWordListItemTemplate.IsEmpty()) continue;
        const Ref<ResultWordListItem> item =
            Engine::Instantiate(_resultWordListItemTemplate, _foundWordsContainer.Get());
        if (!item) continue;
        item->SetWord(word);
        // A word listed twice keeps its last row.
        _resultWordListItems.Set(word, item);
        item->SetButtonAction(System::Action<>([self, word] {
            if (self) self->MarkWord(word);
        }));
        item->SetColor(Contains(_foundCorrectWords, word) ? _alreadyFoundWordTextColor
                                                          : Engine::Color::White());
        _endListItems.push_back(item->Rect());
    }
    const float height = LayOutEndList(_endListItems);
    const Engine::Vector2 size = _foundWordsContainer->SizeDelta();
    _foundWordsContainer->SetSizeDelta({size.x, height});
    if (_foundWordsScrollRect) _foundWordsScrollRect->SetVerticalNormalizedPosition(1.0f);
}

// Stacks the items downwards with gaps of 2 and returns the height they need. Heights of 30, 26
// and 26 put them at 1, -31 and -59 and give 32 + 28 + 28 - 2 = 86. Without items the sum would be
// -2, hence the lower bound of 0.
float GameplayPopup::LayOutEndList(const std::vector<Ref<Engine::RectTransform>>& items) {
    float above = 0.0f;
    for (const Ref<Engine::RectTransform>& item : items) {
        if (!item) continue;
        item->SetAnchoredPosition({0.0f, 1.0f - above});
        above += std::trunc(item->SizeDelta().y) + 2.0f;
    }
    return std::max(0.0f, above - 2.0f);
}

// The shown text doubles as the record of which word is marked, so it is read before it is
// overwritten, and asking for the same word again changes nothing.
void GameplayPopup::MarkWord(const std::string& word) {
    if (!_markedWordText || _markedWordText->GetText() == word) return;
    const std::string previous = _markedWordText->GetText();
    // The old marks go before the new ones are set, since both paths may share cells and the reset
    // would wipe the new colour. On the first call the text is still empty and there is nothing to
    // undo.
    if (!previous.empty()) {
        if (const Ref<ResultWordListItem>* item = _resultWordListItems.Find(previous);
            item != nullptr && *item)
            (*item)->SetColor(Contains(_foundCorrectWords, previous) ? _alreadyFoundWordTextColor
                                                                     : Engine::Color::White());
        for (const Ref<LetterCell>& cell : _solutionMarkedCells) {
            if (cell) cell->SetViewState(_defaultCellSprite, _defaultCellTextColor);
        }
        _solutionMarkedCells.clear();
    }
    _markedWordText->SetText(word);
    if (const Ref<ResultWordListItem>* item = _resultWordListItems.Find(word); item != nullptr && *item)
        (*item)->SetColor(_selectedWordTextColor);
    // The search empties the list itself. A word without a path leaves it empty, so no cell is
    // coloured although the word's row is.
    SearchWord(_solutionMarkedCells, word);
    for (const Ref<LetterCell>& cell : _solutionMarkedCells) {
        if (cell) cell->SetViewState(_solutionCellSprite, _solutionCellTextColor);
    }
}

// --- Finding a word's path ---

namespace {

// Depth-first over the cells in board order. Paths that failed from a given last cell with a given set
// of cells used are remembered, so a long word of one repeated letter cannot take exponential time.
class PathSearch {
public:
    // One bit for each pair of last cell and set of used cells: 16 cells need 16 << 16 = 1048576
    // bits, or 128 KB. The board is held by reference and must outlive the search.
    PathSearch(const std::vector<Ref<LetterCell>>& board, std::u32string letters)
        : _board(board), _letters(std::move(letters)), _failed(board.size() << board.size(), false) {}

    bool Run(std::vector<Ref<LetterCell>>& path, std::uint32_t used, int last) {
        // Also true at once for a word without letters, which leaves the path empty.
        if (path.size() == _letters.size()) return true;
        // The number of cells used gives the position in the word, so the same last cell and set
        // always face the same remaining letters, and one failure settles them. On 16 cells, last
        // cell 2 with cells 1 and 2 used has index (2 << 16) | 6 = 131078.
        if (last >= 0 && _failed[(static_cast<std::size_t>(last) << _board.size()) | used]) return false;
        const char32_t next = _letters[path.size()];
        for (std::size_t i = 0; i < _board.size(); ++i) {
            const Ref<LetterCell>& cell = _board[i];
            // Bit i of used marks cell i as taken. The first letter may lie anywhere; from the
            // second on, the neighbour test below applies as well.
            if (!cell || cell->GetLetter() != next || (used & (1u << i)) != 0) continue;
            if (!path.empty() && !cell->IsNeighbourWith(*path.back())) continue;
            path.push_back(cell);
            if (Run(path, used | (1u << i), static_cast<int>(i))) return true;
            // Takes the cell back before the next is tried. The set needs no undoing, as each call
            // gets its own copy with the bit added.
            path.pop_back();
        }
        // The start has no last cell and therefore no entry. It is entered once per search, so
        // nothing is computed twice for it.
        if (last >= 0) _failed[(static_cast<std::size_t>(last) << _board.size()) | used] = true;
        return false;
    }

private:
    const std::vector<Ref<LetterCell>>& _board;
    std::u32string _letters;
    std::vector<bool> _failed;
};

}  // namespace

bool GameplayPopup::SearchWord(std::vector<Ref<LetterCell>>& cells, const std::string& word) const {
    cells.clear();
    const std::u32string letters = System::Text::Decode(word);
    // A path uses each cell once, so a word longer than the board has none.
    if (letters.size() > _letterCells.size() || _letterCells.size() > CELL_COUNT) return false;
    PathSearch search(_letterCells, letters);
    // Starts with no cell used; -1 stands for no last cell.
    if (search.Run(cells, 0, -1)) return true;
    cells.clear();
    return false;
}

// --- The online result flow ---

void GameplayPopup::SubmitGameResult() {
    const std::int32_t classicMaximum = GameConfig::GetMaxPossibleScore(GameType::Classic);
    std::int32_t xp = 0;
    // Online play ends at the buffer mark, so a path still held then (or a clock jump) can be timed
    // past the 90 s of play; the ranking and the sent time stay inside them.
    const double sentTime = std::isfinite(_longestWordTime)
                                ? std::clamp(_longestWordTime, 0.0, NO_LONGEST_WORD_TIME)
                                : NO_LONGEST_WORD_TIME;
    switch (GameConfig::Type()) {
        case GameType::Classic:
            _rankingScore = _roundScore;
            xp = _roundScore;
            break;
        case GameType::Rationalist:
            _rankingScore = _roundScore;
            // The share of the round's maximum applied to the Classic maximum: 10 of 40 with a
            // Classic maximum of 200 gives 50. The product is formed in 64 bits because it can
            // exceed 32, and a maximum of 0 gives 0.
            xp = _maxPossibleScore == 0
                     ? 0
                     : TruncateToInt32(
                           static_cast<double>(static_cast<std::int64_t>(classicMaximum) * _roundScore) /
                           _maxPossibleScore);
            break;
        default:
            // Here the ranking score is a time, so a smaller one means an earlier find, and xp
            // falls evenly as it grows. Half the limit with a Classic maximum of 300 gives 150;
            // the full limit gives 0.
            _rankingScore = TruncateToInt32(sentTime);
            xp = std::max(0, TruncateToInt32((NO_LONGEST_WORD_TIME - sentTime) * classicMaximum /
                                             NO_LONGEST_WORD_TIME));
            break;
    }
    auto request = std::make_shared<SubmitResultRequest>();
    request->showLoader = false;
    request->delay = Engine::Random::Range(0.0f, 5.0f);
    request->closePopupsAfterFail = CloseBehaviour::None;
    // A static handler that needs no screen, so a level-up can still be shown after the player has
    // left the round. The failure handler below does hold the screen and tests it.
    request->onSuccess.Add(System::Action<std::shared_ptr<SubmitResultData>>(&GameplayPopup::OnGameSubmit));
    const Ref<GameplayPopup> self(this);
    // The lobby opens over the menu, unless the player has left the round by then.
    request->onFail.Add(System::Action<>([self] {
        if (!self) return;
        if (Ref<PopupController> controller = PopupController::Instance()) {
            controller->CloseAllExcept<MenuView>();
            controller->OpenGameplayMPLobby();
        }
    }));
    // The type goes out as its number plus one, the same form the results request in
    // UpdateResultsCountdown uses.
    request->Request({RequestArg(GameConfig::GetGameID()), RequestArg(xp), RequestArg(_roundScore),
                      RequestArg(static_cast<std::int32_t>(_foundCorrectWords.size())),
                      RequestArg(_longestWordFound), RequestArg(sentTime),
                      RequestArg(static_cast<std::int32_t>(GameConfig::Type()) + 1)});
}

void GameplayPopup::OnGameSubmit(const std::shared_ptr<SubmitResultData>& reply) {
    // Without a reply or a level-up there is nothing to log or show.
    if (!reply || !reply->levelup) return;
    Analytics::LogEvent("level_up", {EventParam("level", reply->level)});
    auto data = std::make_shared<AchievementData>();
    data->image = "achievement_63";
    data->name = "profile_ach_h_levelUp";
    data->description = "profile_ach_b_levelUp";
    Toast::Show(std::move(data));
}

// Called once by ConvertToEndGamePanel and then by the clock. The steps test for a mark reached or
// passed, so a jump makes up for missed ones in a single call: from 30 to 14 it asks for the ad,
// sends the request and opens the results.
void GameplayPopup::UpdateResultsCountdown() {
    const std::int64_t remaining = GameConfig::GetTimeRemaining();
    // Counts down to the opening of the results, not to the end of the cycle: with 22 seconds left
    // it shows 7, and from 15 on it shows 0.
    const std::int64_t untilResults = std::max<std::int64_t>(remaining - kResultsOpenAt, 0);
    if (_resultsCountdownText) {
        _resultsCountdownText->SetText(
            ReplaceAll(Localization::GetText(kResultsCountdownKey), "%d", std::to_string(untilResults)));
    }
    if (remaining <= kInterstitialAt && !_interShown) RequestInterstitial();
    const System::Action<> self(this, &GameplayPopup::UpdateResultsCountdown);
    if (remaining == 0) {
        // With no time left the results are skipped and the lobby opens. If this happens in the
        // very first call, the flag keeps ConvertToEndGamePanel from adding the countdown to the
        // clock afterwards.
        _onTimeRemainingChanged.Remove(self);
        _resultsCountdownDone = true;
        if (Ref<PopupController> controller = PopupController::Instance()) controller->OpenGameplayMPLobby();
        return;
    }
    if (remaining > kResultsRequestAt) return;
    // Kept in a member, so later ticks do not send it again and OpenResults can hand it on.
    if (!_gameResultRequest) {
        _gameResultRequest = std::make_shared<GameResultRequest>();
        _gameResultRequest->showLoader = false;
        _gameResultRequest->closePopupsAfterFail = CloseBehaviour::CloseAll;
        // The range shrinks with the time left, so the delay does not exceed the wait for the
        // results: 0 to 5 with 20 seconds left, and just 0 from 15 on.
        _gameResultRequest->delay = Engine::Random::Range(0.0f, static_cast<float>(untilResults));
        const Ref<GameplayPopup> screen(this);
        _gameResultRequest->onSuccess.Add(
            System::Action<std::shared_ptr<GameResultData>>([screen](std::shared_ptr<GameResultData> data) {
                // The reply may come after the screen has gone, so the reference is tested before
                // the data is stored.
                if (screen) screen->_gameResultDataCache = std::move(data);
            }));
        _gameResultRequest->Request({RequestArg(GameConfig::GetGameID()),
                                     RequestArg(static_cast<std::int32_t>(GameConfig::Type()) + 1)});
    }
    if (remaining > kResultsOpenAt) return;
    _resultsCountdownDone = true;
    OpenResults();
    _onTimeRemainingChanged.Remove(self);
}

void GameplayPopup::OpenResults() {
    const Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    std::int32_t notFound = 0;
    for (const std::int32_t count : _totalWordCounts) notFound += count;
    // If the reply has not arrived by now, the cache has no data yet and the request passed beside
    // it is the remaining link to it. The ranking score comes from SubmitGameResult.
    controller->OpenGameResultPopup(_gameResultRequest, _gameResultDataCache, _longestWordFound,
                                    _rankingScore, _roundScore, _maxPossibleScore,
                                    static_cast<std::int32_t>(_foundCorrectWords.size()), notFound);
}
