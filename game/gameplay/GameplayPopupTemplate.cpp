// The round screen's template "GameplayPopup". Places are canvas units of the 375 by 667 game canvas,
// x from the left and y from the top; colours, sprites and type sizes come from the theme.
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SlicedFilledImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "framework/Button.h"
#include "game/gameplay/BoardGrid.h"
#include "game/gameplay/FoundWord.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/InGameTimer.h"
#include "game/gameplay/LetterCell.h"
#include "game/gameplay/ResultWordListItem.h"
#include "game/gameplay/ResultWordListTitle.h"
#include "game/gameplay/TouchArea.h"
#include "game/look/UiKit.h"

namespace {

using Engine::RectTransform;
using Engine::Ref;

constexpr float kMargin = 12.0f;
// This comes to 375 - 2 * 12 = 351, the width shared by the objective card and the board during
// play. Places inside the card are fixed numbers that suit this width (its right-hand texts end at
// 186 + 149 = 335, 16 short of the edge), so a new margin means revisiting them.
constexpr float kWidth = 375.0f - 2.0f * kMargin;
// The shadow under a tile, as the card's shadow falls: a little lower and wider.
constexpr float kTileShadowDrop = 3.0f;
// Added to the tile's whole width and height, not to each side: an 80 by 80 tile gets an 84 by 84
// shadow.
constexpr float kTileShadowSpread = 4.0f;
// The touch surface is this share of its tile, so a drag across a corner enters no diagonal neighbour
// by mistake.
constexpr float kTouchShare = 0.7f;

// Round data in a label is shown as it is, never read as markup.
Ref<Engine::Text> PlainLabel(Engine::RectTransform& rect, std::string_view style, std::string_view color,
                             Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter) {
    Ref<Engine::Text> label = UiKit::AddLabel(rect, "", style, color, alignment);
    label->SetSupportRichText(false);
    return label;
}

}  // namespace

// The value is a function-local static, so building and registering it happen once, on the first
// call, and later calls return a reference to the same object. Code that looks the template up in
// the registry depends on this function having run before.
const Engine::Template<GameplayPopup>& GameplayPopup::Template() {
    static const Engine::Template<GameplayPopup> value = [] {
        // The builder fills the root it is given and returns the screen component. As a member
        // function of GameplayPopup, this code can write the component's fields directly while it
        // creates the objects they refer to.
        Engine::Template<GameplayPopup> made("GameplayPopup", [](Engine::GameObject& root) {
            // One theme is taken for the whole build, and the shared pointer keeps it alive until
            // the builder returns. The two lambdas near the end borrow it by reference, so they
            // must not outlive this call.
            const std::shared_ptr<const Theme> theme = Theme::Current();
            // An opaque screen: nothing of the scene shows through.
            UiKit::ScreenRoot(root);
            // The component is added before the children, because each part below is stored in one
            // of its fields as soon as it is created.
            Ref<GameplayPopup> popup = root.AddComponent<GameplayPopup>();
            Engine::Transform& screen = root.GetTransform();

            // Top bar.
            popup->_closeButton = UiKit::CloseCross(screen);
            // The title ends at 64 + 203 = 267 and the timer starts at 375 - 12 - 88 = 275, which
            // leaves 8 units between them.
            Ref<RectTransform> title = UiKit::TopLeft(screen, "Title", 64.0f, 10.0f, 203.0f, 44.0f);
            popup->_titleText = UiKit::AddLabel(*title, "", "title", "onBackground");
            UiKit::FitDown(*popup->_titleText, 14);
            Ref<RectTransform> timer =
                UiKit::TopLeft(screen, "Timer", 375.0f - kMargin - 88.0f, 14.0f, 88.0f, 36.0f);
            // The capsule is decoration and must not take pointer events, so it is removed from
            // the raycast. The same is done for the other purely visual images of the screen.
            UiKit::AddImage(*timer, "ui/capsule", "card")->SetRaycastTarget(false);
            popup->_timer = timer->GetGameObject().AddComponent<InGameTimer>();
            // A sample text in the form the timer shows; the label is handed to InGameTimer on the
            // next line, which writes the running time into it.
            Ref<Engine::Text> time = UiKit::Label(*timer, "Time", "01:30", "heading", "ink");
            popup->_timer->SetTimeText(time);

            // Objective card.
            constexpr float objectiveTop = 64.0f;
            // The card ends at 64 + 80 = 144. The word preview follows at 152 and ends at 188, and
            // the board follows at 196, so the blocks stay 8 units apart; a change of this height
            // has to move both.
            constexpr float objectiveHeight = 80.0f;
            UiKit::ShadowBehind(screen, "Objective", kMargin, objectiveTop, kWidth, objectiveHeight);
            Ref<RectTransform> objective =
                UiKit::TopLeft(screen, "Objective", kMargin, objectiveTop, kWidth, objectiveHeight);
            // The classic background is only the starting picture. The sprites for the three types
            // are loaded further down into an array, from which another one can be set. White
            // leaves the sprite's own colours untinted.
            popup->_objectiveBGImage =
                UiKit::AddImage(*objective, "ui/objective_classic", Engine::Color::White());
            popup->_objectiveBGImage->SetRaycastTarget(false);
            Ref<RectTransform> typeName = UiKit::TopLeft(*objective, "TypeName", 16.0f, 10.0f, 170.0f, 26.0f);
            popup->_objectiveTypeText =
                UiKit::AddLabel(*typeName, "", "heading", "onBackground", Engine::TextAnchor::MiddleLeft);
            UiKit::FitDown(*popup->_objectiveTypeText, 12);

            // This container and IdealistObjective below share the right part of the card, from x
            // 186 to 335. One shows a completed amount against a total, the other a single text.
            // Both are built here and kept as game objects, so that either can be switched on or
            // off as a whole.
            Ref<RectTransform> other =
                UiKit::TopLeft(*objective, "OtherObjective", 186.0f, 4.0f, 149.0f, 42.0f);
            popup->_otherObjectiveContainer = Ref<Engine::GameObject>(&other->GetGameObject());
            // Right alignment ends the amount at x 95, just before the slash at 99, and the total
            // starts at 111 with left alignment. The three texts therefore keep together around
            // the slash however many digits they have.
            popup->_objectiveCompletedAmountText =
                PlainLabel(*UiKit::TopLeft(*other, "Completed", 0.0f, 0.0f, 95.0f, 42.0f), "display",
                           "onBackground", Engine::TextAnchor::MiddleRight);
            UiKit::AddLabel(*UiKit::TopLeft(*other, "Slash", 99.0f, 12.0f, 10.0f, 24.0f), "/", "body",
                            "onBackground");
            popup->_otherObjectiveTotalAmountText =
                PlainLabel(*UiKit::TopLeft(*other, "Total", 111.0f, 12.0f, 38.0f, 24.0f), "body",
                           "onBackground", Engine::TextAnchor::MiddleLeft);
            Ref<RectTransform> idealist =
                UiKit::TopLeft(*objective, "IdealistObjective", 186.0f, 8.0f, 149.0f, 30.0f);
            popup->_idealistObjectiveContainer = Ref<Engine::GameObject>(&idealist->GetGameObject());
            popup->_idealistObjectiveTotalAmountText =
                PlainLabel(*idealist, "heading", "onBackground", Engine::TextAnchor::MiddleRight);

            // The track runs from 16 to 283 and the percentage from 287 to 335, so the row keeps
            // 16 units free on both sides of the 351 wide card.
            Ref<RectTransform> track = UiKit::TopLeft(*objective, "Track", 16.0f, 56.0f, 267.0f, 12.0f);
            UiKit::AddImage(*track, "ui/capsule", "track")->SetRaycastTarget(false);
            Ref<RectTransform> fill = UiKit::Stretch(*track, "Fill");
            // The fill always covers the whole track as a rect; progress is shown by its fill
            // amount, not by its size. Its sprite is not set here but comes from the progress
            // sprites loaded below.
            popup->_objectiveProgressBar = fill->GetGameObject().AddComponent<Engine::SlicedFilledImage>();
            popup->_objectiveProgressBar->SetFillMethod(Engine::FillMethod::Horizontal);
            popup->_objectiveProgressBar->SetFillOrigin(0);
            popup->_objectiveProgressBar->SetRaycastTarget(false);
            popup->_objectiveProgressPercentageText =
                PlainLabel(*UiKit::TopLeft(*objective, "Percentage", 287.0f, 50.0f, 48.0f, 24.0f), "caption",
                           "onBackground", Engine::TextAnchor::MiddleRight);
            // The position in this list is the index into both sprite arrays, so
            // ui/objective_rationalist and ui/bar_rationalist both land at 1. Reordering the names
            // changes which pictures belong to which index.
            const char* const types[3] = {"classic", "rationalist", "idealist"};
            for (int i = 0; i < 3; ++i) {
                popup->_objectiveBGSprites[i] =
                    Engine::Resources::LoadSprite(std::string("ui/objective_") + types[i]);
                popup->_objectiveProgressSprites[i] =
                    Engine::Resources::LoadSprite(std::string("ui/bar_") + types[i]);
            }

            // Word preview.
            Ref<RectTransform> preview =
                UiKit::TopLeft(screen, "WordPreview", 187.5f - 110.0f, 152.0f, 220.0f, 36.0f);
            UiKit::AddImage(*preview, "ui/capsule", "primary")->SetRaycastTarget(false);
            // The capsule object is kept, not just its text, because hiding it takes the word
            // inside along with it.
            popup->_wordPreviewContainer = Ref<Engine::GameObject>(&preview->GetGameObject());
            popup->_wordPreviewText =
                PlainLabel(*UiKit::Stretch(*preview, "Word", 0.0f), "button", "primaryText");
            UiKit::FitDown(*popup->_wordPreviewText, 10);

            // The board.
            popup->_boardRect = UiKit::TopLeft(screen, "Board", kMargin, 196.0f, kWidth, 340.0f);
            Ref<BoardGrid> grid = popup->_boardRect->GetGameObject().AddComponent<BoardGrid>();
            // The size comes from the same "boardLetter" style that the cell labels use below, so
            // the grid and the labels start from one value.
            grid->SetLetterSize(theme->Text("boardLetter").size);
            for (int i = 0; i < CELL_COUNT; ++i) {
                // The zero keeps the names two digits wide, as in Cell05 and Cell12.
                const std::string name = std::string("Cell") + (i < 10 ? "0" : "") + std::to_string(i);
                // Every cell starts at the same place with a provisional size of 80 by 80. The
                // real layout is left to the BoardGrid, which receives the cells after the loop.
                Ref<RectTransform> cellRect =
                    UiKit::TopLeft(*popup->_boardRect, name, 0.0f, 0.0f, 80.0f, 80.0f);
                Ref<LetterCell> cell = cellRect->GetGameObject().AddComponent<LetterCell>();
                // The anchors stretch the shadow over the cell, so it follows when the grid
                // resizes the tile. It is created before the background and the letter, which
                // belong in front of it.
                Ref<RectTransform> shadow =
                    UiKit::Rect(*cellRect, "Shadow", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, -kTileShadowDrop},
                                {kTileShadowSpread, kTileShadowSpread});
                UiKit::AddImage(*shadow, "ui/tile", "shadow")->SetRaycastTarget(false);
                Ref<Engine::Image> bg = UiKit::AddImage(*UiKit::Stretch(*cellRect, "Bg"), "ui/cell_default",
                                                        Engine::Color::White());
                bg->SetRaycastTarget(false);
                // Above the tile's darker bottom edge.
                Ref<RectTransform> letterRect =
                    UiKit::Rect(*cellRect, "Letter", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 2.0f}, {0.0f, -4.0f});
                Ref<Engine::Text> letter = PlainLabel(*letterRect, "boardLetter", "tileLetter");
                // For a share of 0.7 the inset is 0.15 on each side. On an 80 unit tile the touch
                // area then runs from 12 to 68, and because it is set through anchors it keeps
                // this proportion when the board shrinks.
                const float inset = (1.0f - kTouchShare) / 2.0f;
                Ref<RectTransform> touchRect =
                    UiKit::Rect(*cellRect, "Touch", {inset, inset}, {1.0f - inset, 1.0f - inset},
                                {0.0f, 0.0f}, {0.0f, 0.0f});
                // An invisible image that stays a raycast target: it gives the TouchArea on the
                // same object a surface to be hit. The tile's background and shadow are no
                // targets, so the margin around this rect belongs to no cell.
                UiKit::AddImage(*touchRect, "", Engine::Color::Clear());
                Ref<TouchArea> touch = touchRect->GetGameObject().AddComponent<TouchArea>();
                cell->SetParts(letter, bg, touch);
                // The order of insertion is the cell's index, which counts along the board row by
                // row; it must stay in step with the letters of the board.
                popup->_letterCells.push_back(cell);
            }
            grid->SetCells(popup->_letterCells);

            // The end panel's marked word and countdown, under the shrunken board.
            Ref<RectTransform> marked =
                UiKit::TopLeft(screen, "MarkedWord", kMargin, 424.0f, END_BOARD_WIDTH, 52.0f);
            popup->_markedWordTextContainer = Ref<Engine::GameObject>(&marked->GetGameObject());
            UiKit::ShadowBehind(*marked, "Card", 0.0f, 0.0f, END_BOARD_WIDTH, 52.0f);
            Ref<RectTransform> markedCard = UiKit::Stretch(*marked, "Card");
            UiKit::AddImage(*markedCard, "ui/card", "accent")->SetRaycastTarget(false);
            popup->_markedWordText =
                PlainLabel(*UiKit::Stretch(*markedCard, "Word", 8.0f), "title", "onBackground");
            UiKit::FitDown(*popup->_markedWordText, 12);
            Ref<RectTransform> countdown =
                UiKit::TopLeft(screen, "ResultsCountdown", kMargin, 484.0f, END_BOARD_WIDTH, 36.0f);
            popup->_resultsCountdownText = PlainLabel(*countdown, "body", "onBackground");
            UiKit::FitDown(*popup->_resultsCountdownText, 10);

            // Remaining counts: two columns of four lengths.
            Ref<RectTransform> counts =
                UiKit::TopLeft(screen, "Counts", kMargin, 548.0f, END_BOARD_WIDTH, 107.0f);
            UiKit::AddImage(*counts, "ui/panel", "listPanel")->SetRaycastTarget(false);
            constexpr float column = END_BOARD_WIDTH / 2.0f;
            constexpr float rowHeight = 107.0f / 4.0f;
            for (int i = 0; i < LENGTH_ROWS; ++i) {
                // The first four lengths fill the left column and the rest the right one. For i =
                // 5 that is column 1, row 1, which holds length 8 at y 26.75.
                const float x = static_cast<float>(i / 4) * column;
                const float y = static_cast<float>(i % 4) * rowHeight;
                // Words start at three letters, so row i stands for length i + 3, and the label
                // and count lists are both indexed by length - 3.
                const std::string length = std::to_string(i + 3);
                Ref<Engine::Text> label =
                    PlainLabel(*UiKit::TopLeft(*counts, "Label" + length, x + 10.0f, y, 66.0f, rowHeight),
                               "caption", "onBackground", Engine::TextAnchor::MiddleLeft);
                UiKit::FitDown(*label, 8);
                popup->_totalWordTextLabels.push_back(label);
                popup->_totalWordTexts.push_back(
                    PlainLabel(*UiKit::TopLeft(*counts, "Count" + length, x + 76.0f, y, 25.0f, rowHeight),
                               "body", "highlight", Engine::TextAnchor::MiddleRight));
            }

            // Found words: grows upwards from its bottom edge when the end panel opens.
            popup->_foundWordsHolder =
                UiKit::Rect(screen, "FoundWords", {0.0f, 1.0f}, {0.0f, 1.0f},
                            {375.0f - kMargin - 121.0f, -655.0f}, {121.0f, 107.0f}, {0.0f, 0.0f});
            // The holder's pivot is its lower-left corner, fixed 655 units below the top of the
            // screen. Raising only its height therefore moves the top edge up. At 107 high it
            // starts at 548, level with the counts panel.
            UiKit::AddImage(*popup->_foundWordsHolder, "ui/panel", "listPanel");
            Ref<RectTransform> viewport = UiKit::Stretch(*popup->_foundWordsHolder, "Viewport", 4.0f);
            viewport->GetGameObject().AddComponent<Engine::RectMask>();
            // A clear pointer target, so a drag anywhere in the list scrolls it.
            UiKit::AddImage(*viewport, "", Engine::Color::Clear());
            // The content hangs from the viewport's top edge with its pivot there and takes the
            // full width. It starts with no height, so whoever adds rows must also set the height,
            // or there is nothing to scroll.
            popup->_foundWordsContainer = UiKit::Rect(*viewport, "Content", {0.0f, 1.0f}, {1.0f, 1.0f},
                                                      {0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
            popup->_foundWordsScrollRect = viewport->GetGameObject().AddComponent<Engine::ScrollRect>();
            popup->_foundWordsScrollRect->SetViewport(viewport);
            popup->_foundWordsScrollRect->SetContent(popup->_foundWordsContainer);
            popup->_foundWordsScrollRect->SetHorizontal(false);
            popup->_foundWordsScrollRect->SetVertical(true);
            // Clamped movement stops the list at its first and last row instead of letting it be
            // pulled past them.
            popup->_foundWordsScrollRect->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
            // The three row templates are only stored here; rows are created from them when words
            // are found and when the end list is built.
            popup->_foundWordTemplate = FoundWord::Template();
            popup->_resultWordListItemTemplate = ResultWordListItem::Template();
            popup->_resultWordListTitleTemplate = ResultWordListTitle::Template();

            // The cell states and the end list's colours.
            const auto cellSprite = [&](const char* state) {
                return Engine::Resources::LoadSprite(theme->Cell(state).sprite);
            };
            // A cell state names its letter colour by a palette key, so the colour takes two
            // lookups: state to key, then key to colour.
            const auto cellColor = [&](const char* state) {
                return theme->PaletteColor(theme->Cell(state).letter);
            };
            popup->_defaultCellSprite = cellSprite("default");
            popup->_defaultCellTextColor = cellColor("default");
            popup->_selectedCellSprite = cellSprite("selected");
            popup->_selectedCellTextColor = cellColor("selected");
            popup->_correctCellSprite = cellSprite("correct");
            popup->_correctCellTextColor = cellColor("correct");
            popup->_wrongCellSprite = cellSprite("wrong");
            popup->_wrongCellTextColor = cellColor("wrong");
            popup->_solutionCellSprite = cellSprite("solution");
            popup->_solutionCellTextColor = cellColor("solution");
            popup->_alreadyFoundWordTextColor = theme->PaletteColor("foundWord");
            popup->_selectedWordTextColor = theme->PaletteColor("markedWord");
            return popup;
        });
        // Registration is part of the static's initialiser, so repeated calls of Template() do not
        // register the screen again.
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
