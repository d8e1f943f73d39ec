// The game-like screen the UI frame benches share: about 500 UI elements (60 list rows of images, two
// texts and a button in a scroll view laid out by a vertical group and a size fitter, a header, a 4 x 4
// tile grid and a toast card) on a 375 x 667 canvas matching width at 540 x 960. BuildScreen resets the
// world and builds it as the only scene, settled by one layout pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/FrameShare.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/Action.h"

namespace Bench::UiScreen {

using namespace Engine;

// Assembles a scene from small helpers that create a child object, place it by anchors and attach
// an image or a text, then returns what a bench needs to drive it. BuildScreen starts from a reset
// world, builds the canvas before its children and runs one layout pass before it reads the button
// centres, because the rows have no size or place of their own until then. Clicks on the Play
// buttons all land in one global counter, which the returned Screenful points to.
inline constexpr int kScreenWidth = 540;
inline constexpr int kScreenHeight = 960;

// Must be at least 2, since BuildScreen returns the centres of the first two buttons. A row is
// eight objects, itself included, so 60 rows make 480 of the screen's elements.
inline constexpr int kRows = 60;

inline const Engine::Color kInk{0.14f, 0.08f, 0.28f, 1.0f};
inline const Engine::Color kAccent{0.48f, 0.3f, 1.0f, 1.0f};

// Where the two anchors coincide, `size` is the element's own size; where they differ, it is added
// to the span between them. The scroll view spans the whole canvas with {-20, -400}, so it is 375
// - 20 = 355 wide and about 667 - 400 = 267 high. The pivot is left alone, so callers that need
// another one set it afterwards.
inline Ref<RectTransform> Rect(Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 position, Vector2 size) {
    Ref<RectTransform> rect = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

// Anchored at the parent's top-left corner, pivot top-left, `position` y downwards negative.
inline Ref<RectTransform> TopLeft(Transform& parent, const char* name, Vector2 position, Vector2 size) {
    Ref<RectTransform> rect = Rect(parent, name, {0, 1}, {0, 1}, position, size);
    rect->SetPivot({0, 1});
    return rect;
}

// Anchored to the parent's opposite corners with nothing added, so it fills the parent and follows
// its size, even when a layout group sets that later.
inline Ref<RectTransform> Stretch(Transform& parent, const char* name) {
    return Rect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

// Only y changes the colour: red runs from 30 to 60 and blue from 69 to 129 over the 16 rows, so
// the casts to a byte never overflow.
inline std::shared_ptr<Sprite> Gradient() {
    auto texture = std::make_shared<Texture2D>(9, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
            texture->SetPixel(
                x, y,
                {static_cast<std::uint8_t>(30 + y * 2), 15, static_cast<std::uint8_t>(69 + y * 4), 255});
        }
    }
    return std::make_shared<Sprite>("gradient", texture, Engine::Rect{0, 0, 9, 16});
}

// The screen's pictures, like the game's placeholder sprites: sliced rounded cards, pills and circles.
struct Sprites {
    // The card keeps 96 - 2 * 36 = 24 flat pixels between its corners. The pill and the circle are
    // exactly twice their radius, the limit RoundedSprite allows, so both textures are full discs.
    std::shared_ptr<Sprite> card = RoundedSprite(96, 36);
    std::shared_ptr<Sprite> pill = RoundedSprite(72, 36);
    std::shared_ptr<Sprite> circle = RoundedSprite(60, 30);
    std::shared_ptr<Sprite> background = Gradient();
};

// No sprite: a flat colour rectangle.
inline Ref<Image> AddImage(RectTransform& rect, Color color, const std::shared_ptr<Sprite>& sprite = nullptr,
                           ImageType type = ImageType::Sliced) {
    Ref<Image> image = rect.GetGameObject().AddComponent<Image>();
    image->SetColor(color);
    // Without a sprite `type` is ignored, so a caller such as the row divider passes only a
    // colour.
    if (sprite != nullptr) {
        image->SetSprite(sprite);
        image->SetType(type);
    }
    return image;
}

inline Ref<Text> AddText(RectTransform& rect, const std::string& content, float size, Color color,
                         TextAnchor alignment = TextAnchor::MiddleLeft) {
    Ref<Text> text = rect.GetGameObject().AddComponent<Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(alignment);
    text->SetText(content);
    // Texts lie over things that take taps, such as the label that fills the Play button, so they
    // must not catch the pointer themselves.
    text->SetRaycastTarget(false);
    return text;
}

// The screen and where a pointer finds two neighbouring rows' buttons, in screen pixels.
struct Screenful {
    // Counts the objects below the canvas root, without the root itself.
    int elements = 0;
    Vector2 firstButton;
    Vector2 secondButton;
    // Points to the shared g_clicks, which BuildScreen does not set back to zero, so compare the
    // value before and after rather than expecting it to start at 0.
    int* clicks = nullptr;
    // The canvas's root, for benches that add to the screen.
    Engine::Transform* canvas = nullptr;
    // The toast card, for benches that move it.
    Ref<RectTransform> toast;
};

// Global so that the buttons' captureless listeners can reach it, and inline so that every source
// file including this header shares one count.
inline int g_clicks = 0;

// Counts the transform itself plus everything below it, so a leaf gives 1.
inline int CountElements(const Transform& transform) {
    int count = 1;
    for (const Transform* child : transform.Children()) count += CountElements(*child);
    return count;
}

// Corners 0 and 2 are diagonal opposites, so their mean is the middle wherever the pivot sits. The
// result means something only after a layout pass.
inline Vector2 CentreOf(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

inline Screenful BuildScreen() {
    World::Reset();
    Screen::SetResolution(kScreenWidth, kScreenHeight);
    SceneManager::RegisterScene("Bench", {});
    SceneManager::ActivateUnloaded(0);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    Ref<CanvasScaler> scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({375, 667});
    scaler->SetScreenMatch(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    // Matching is by width alone: 540 / 375 gives a scale of 1.44, which makes the canvas 960 /
    // 1.44, about 667 units high.
    scaler->SetMatchWidthOrHeight(0.0f);
    // Works with the EventSystem created above: both are needed for a pointer to reach the
    // buttons.
    canvasObject->AddComponent<GraphicRaycaster>();
    Transform& root = canvasObject->GetTransform();

    // One set for the whole screen, so all rows, tiles and cards draw from the same four textures.
    const Sprites sprites;
    AddImage(*Stretch(root, "Background"), Color::White(), sprites.background, ImageType::Simple)
        ->SetRaycastTarget(false);

    // Header: a bar across the top with a title and a coin count.
    Ref<RectTransform> header = Rect(root, "Header", {0, 1}, {1, 1}, {0, 0}, {0, 64});
    header->SetPivot({0.5f, 1});
    AddImage(*header, Color::White(), sprites.card);
    AddText(*TopLeft(*header, "Title", {16, -12}, {200, 40}), "Daily Puzzle", 22, kInk);
    AddText(*TopLeft(*header, "Coins", {260, -18}, {100, 28}), "1 250", 16, kAccent, TextAnchor::MiddleRight);

    // The list: a masked viewport, its content sized by a fitter around a vertical group of rows.
    Ref<RectTransform> scroll = Rect(root, "Scroll", {0, 0}, {1, 1}, {0, -32}, {-20, -400});
    AddImage(*scroll, {1, 1, 1, 0.1f});
    Ref<ScrollRect> scrollRect = scroll->GetGameObject().AddComponent<ScrollRect>();
    Ref<RectTransform> viewport = Stretch(*scroll, "Viewport");
    // Clips the list to the viewport. The content is far taller, so only four or five of the 60
    // rows show at a time.
    viewport->GetGameObject().AddComponent<RectMask>();
    Ref<RectTransform> content = Rect(*viewport, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0});
    // With the pivot on the top edge, the content grows downwards from the viewport's top when the
    // fitter sets its height, and the first row stays in view.
    content->SetPivot({0.5f, 1});
    Ref<VerticalLayoutGroup> column = content->GetGameObject().AddComponent<VerticalLayoutGroup>();
    column->SetPadding(RectOffset{8, 8, 8, 8});
    column->SetSpacing(4);
    // The group writes the rows' sizes: the width is stretched to the content's less the padding,
    // 355 - 16 = 339, while the height stays at what each row asks for because it is not
    // force-expanded.
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandWidth(true);
    column->SetChildForceExpandHeight(false);
    Ref<ContentSizeFitter> fitter = content->GetGameObject().AddComponent<ContentSizeFitter>();
    // Only the height is fitted; the width comes from the anchors. The height is 60 * 60 for the
    // rows, 59 * 4 for the gaps and 16 for the padding, 3852 in all.
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scrollRect->SetContent(content);
    scrollRect->SetViewport(viewport);
    scrollRect->SetHorizontal(false);

    std::vector<Ref<RectTransform>> buttons;
    for (int i = 0; i < kRows; ++i) {
        // Created with no size, because the vertical group sets both the place and the size of a
        // row.
        Ref<RectTransform> row = Rect(*content, "Row", {0, 1}, {0, 1}, {0, 0}, {0, 0});
        AddImage(*row, Color::White(), sprites.card);
        // This is the height the group reads. The row's own children are placed by hand and play
        // no part in it.
        row->GetGameObject().AddComponent<LayoutElement>()->SetPreferredHeight(60);
        AddImage(*TopLeft(*row, "Icon", {10, -10}, {40, 40}), kAccent, sprites.circle)
            ->SetRaycastTarget(false);
        AddText(*TopLeft(*row, "Name", {60, -8}, {180, 24}), "Player " + std::to_string(i + 1), 15, kInk);
        AddText(*TopLeft(*row, "Score", {60, -32}, {180, 20}), std::to_string(1000 + i * 37) + " points", 12,
                {0.4f, 0.4f, 0.5f, 1});
        // Hung from the middle of the row's right edge with its centre 50 units in, so the 84-wide
        // button ends 8 units short of that edge whatever the row's width.
        Ref<RectTransform> button = Rect(*row, "Play", {1, 0.5f}, {1, 0.5f}, {-50, 0}, {84, 36});
        Ref<Image> buttonImage = AddImage(*button, kAccent, sprites.pill);
        Ref<UiButton> widget = button->GetGameObject().AddComponent<UiButton>();
        widget->SetTargetGraphic(buttonImage.Get());
        // Every row adds to the same counter, so it tells that some button was clicked but not
        // which one.
        widget->OnClick().AddListener(System::Action<>([] { ++g_clicks; }));
        AddText(*Stretch(*button, "Label"), "Play", 14, Color::White(), TextAnchor::MiddleCenter);
        buttons.push_back(button);
        AddImage(*Rect(*row, "Badge", {0, 1}, {0, 1}, {42, -14}, {14, 14}), {1, 0.78f, 0.24f, 1},
                 sprites.circle, ImageType::Simple)
            ->SetRaycastTarget(false);
        // Spans the row less 10 units at either side; the pivot set next to the bottom edge makes
        // the one-unit line rest on the row's lower border.
        Ref<RectTransform> divider = Rect(*row, "Divider", {0, 0}, {1, 0}, {0, 0}, {-20, 1});
        divider->SetPivot({0.5f, 0});
        AddImage(*divider, {0.9f, 0.9f, 0.95f, 1})->SetRaycastTarget(false);
    }

    // A 4 x 4 board of lettered tiles.
    Ref<RectTransform> board = Rect(root, "Board", {0.5f, 0}, {0.5f, 0}, {0, 170}, {296, 296});
    Ref<GridLayoutGroup> grid = board->GetGameObject().AddComponent<GridLayoutGroup>();
    // Four cells of 68 and three gaps of 8 make 296, exactly the board's side, so a change to the
    // cells, the gaps or the column count needs a new board size too.
    grid->SetCellSize({68, 68});
    grid->SetSpacing({8, 8});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(4);
    for (int i = 0; i < 16; ++i) {
        Ref<RectTransform> tile = Rect(*board, "Tile", {0, 1}, {0, 1}, {0, 0}, {68, 68});
        AddImage(*tile, {1, 0.78f, 0.24f, 1}, sprites.card);
        // Sixteen tiles give the letters A to P.
        const std::string letter(1, static_cast<char>('A' + i));
        AddText(*Stretch(*tile, "Letter"), letter, 30, kInk, TextAnchor::MiddleCenter);
    }

    // A toast card anchored at the top centre.
    Ref<RectTransform> toast = Rect(root, "Toast", {0.5f, 1}, {0.5f, 1}, {0, -90}, {300, 70});
    // The toast's images are not raycast targets, so a bench can move the card over the buttons
    // without it taking their taps.
    AddImage(*toast, Color::White(), sprites.card)->SetRaycastTarget(false);
    AddImage(*TopLeft(*toast, "Icon", {10, -10}, {50, 50}), {0.24f, 0.55f, 1, 1}, sprites.circle)
        ->SetRaycastTarget(false);
    AddText(*TopLeft(*toast, "Header", {70, -8}, {220, 26}), "Achievement unlocked", 15, kInk);
    AddText(*TopLeft(*toast, "Description", {70, -36}, {220, 24}), "Find ten words in one round", 12, kInk);

    // Settle the layout so the buttons sit where the bench's pointer goes.
    World::BeginFrame();
    // Start has to run before the layout, and both between BeginFrame and EndFrame. Until
    // RunLayout the rows have zero size and no stacking, and the centres read below would be
    // wrong.
    World::RunStart();
    World::RunLayout();
    World::EndFrame();

    Screenful screen;
    screen.canvas = &root;
    screen.toast = toast;
    // CountElements includes the root, hence the subtraction; the screen as built gives 524.
    screen.elements = CountElements(root) - 1;
    // Read after the layout only. The two centres lie one row and one gap apart, 64 units or about
    // 92 screen pixels.
    screen.firstButton = CentreOf(*buttons[0]);
    screen.secondButton = CentreOf(*buttons[1]);
    screen.clicks = &g_clicks;
    return screen;
}

}  // namespace Bench::UiScreen
