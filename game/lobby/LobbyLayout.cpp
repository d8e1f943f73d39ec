/*
 * Builds the pieces that more than one lobby screen needs, from inside their template recipes.
 * Each popup part creates its objects under the given screen and stores the references in the
 * popup's own fields, so the popup can use them later without searching. Texts are not written
 * here: a LocalizedTMPText beside the label gets the label and a key. Type buttons, names and
 * badge sprites share one index, so their tables must keep the same order.
 */
#include "game/lobby/LobbyLayout.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "framework/Button.h"
#include "game/lobby/GameplayLobbyPopup.h"
#include "game/look/LocalizedTMPText.h"
#include "game/look/UiKit.h"

namespace {

using Engine::RectTransform;
using Engine::Ref;

constexpr float kSegmentGap = 12.0f;
constexpr float kBadgeSize = 96.0f;
constexpr const char* kPlayKey = "lobby_btn_play";
constexpr const char* kSegmentStyles[GameplayLobbyPopup::TYPE_COUNT] = {
    "segment_classic", "segment_rationalist", "segment_idealist"};
constexpr const char* kTypeNameKeys[GameplayLobbyPopup::TYPE_COUNT] = {
    "general_txt_h_blue", "general_txt_h_green", "general_txt_h_red"};
constexpr const char* kBadgeSprites[GameplayLobbyPopup::TYPE_COUNT] = {
    "ui/type_classic", "ui/type_rationalist", "ui/type_idealist"};

}  // namespace

void LobbyLayout::OneLine(Engine::Text& text, int minSize) {
    // Overflow turns line wrapping off, so a text that is too wide has to be dealt with by size
    // alone, which FitDown does down to minSize.
    text.SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
    UiKit::FitDown(text, minSize);
}

Ref<Engine::Text> LobbyLayout::Localized(RectTransform& rect, std::string key, std::string_view style,
                                         std::string_view color, Engine::TextAnchor alignment) {
    Ref<Engine::Text> label = UiKit::AddLabel(rect, "", style, color, alignment);
    // The component sits on the same object as the label and needs both fields: the text to write
    // to and the key to look up.
    Ref<LocalizedTMPText> localized = rect.GetGameObject().AddComponent<LocalizedTMPText>();
    localized->text = label;
    localized->key = std::move(key);
    return label;
}

Ref<Zorv::Tovak::View::Button> LobbyLayout::PlayPill(Engine::Transform& screen, float centreY) {
    const float height = Theme::Current()->Button("primary").height;
    // The row is as wide as the canvas, so a pill at x 0 is centred on the screen, and half the
    // height is taken off to turn the centre into a top: a 60 high pill centred on 600 would start
    // at 570.
    Ref<RectTransform> row = UiKit::TopLeft(screen, "PlayRow", 0.0f, centreY - height / 2.0f, 375.0f, height);
    Ref<Zorv::Tovak::View::Button> button =
        UiKit::PillButton(*row, "PlayButton", "", "primary", {0.0f, 0.0f}, PLAY_WIDTH);
    if (Ref<Engine::Text> label = PillLabel(*button)) {
        Ref<LocalizedTMPText> localized = label->GetGameObject().AddComponent<LocalizedTMPText>();
        localized->text = label;
        localized->key = kPlayKey;
        OneLine(*label, 10);
    }
    return button;
}

// Looks through the direct children only and takes the first one named "Label", so it depends on
// the name UiKit gives that child. The result is null if there is none or if it has no Text;
// callers have to check.
Ref<Engine::Text> LobbyLayout::PillLabel(const Zorv::Tovak::View::Button& button) {
    Engine::Transform& rect = button.GetTransform();
    for (int i = 0; i < rect.ChildCount(); ++i) {
        Engine::GameObject& child = rect.GetChild(i).GetGameObject();
        if (child.Name() == "Label") return child.GetComponent<Engine::Text>();
    }
    return nullptr;
}

void LobbyLayout::TypeSegments(GameplayLobbyPopup& popup, Engine::Transform& screen, float top) {
    // The first style's height serves the whole row, so the three segment styles are expected to
    // be equally high.
    const float height = Theme::Current()->Button(kSegmentStyles[0]).height;
    Ref<RectTransform> row = UiKit::TopLeft(screen, "TypeSegments", MARGIN, top, WIDTH, height);
    const float width = (WIDTH - 2.0f * kSegmentGap) / 3.0f;
    for (int i = 0; i < GameplayLobbyPopup::TYPE_COUNT; ++i) {
        // With a width of (351 - 24) / 3 = 109 the centres fall at -121, 0 and 121 from the middle
        // of the row.
        const float x = static_cast<float>(i - 1) * (width + kSegmentGap);
        Ref<Zorv::Tovak::View::Button> button = UiKit::PillButton(*row, "TypeButton" + std::to_string(i), "",
                                                                  kSegmentStyles[i], {x, 0.0f}, width);
        // Stored before the label is looked up, so a button without a label still reaches the
        // popup and only its text entry stays empty.
        popup._gameTypeButtons[i] = button;
        Ref<Engine::Text> label = PillLabel(*button);
        if (!label) continue;
        Ref<LocalizedTMPText> localized = label->GetGameObject().AddComponent<LocalizedTMPText>();
        localized->text = label;
        localized->key = kTypeNameKeys[i];
        OneLine(*label, 9);
        popup._gameTypeTexts[i] = label;
    }
    // A loop of its own, so that the continue above for a missing label cannot skip a sprite.
    for (int i = 0; i < GameplayLobbyPopup::TYPE_COUNT; ++i)
        popup._gameTypeSprites[i] = Engine::Resources::LoadSprite(kBadgeSprites[i]);
}

void LobbyLayout::Badge(GameplayLobbyPopup& popup, Engine::Transform& screen, float top) {
    // Centred by hand: (375 - 96) / 2 leaves 139.5 units on each side.
    Ref<RectTransform> badge =
        UiKit::TopLeft(screen, "TypeBadge", (375.0f - kBadgeSize) / 2.0f, top, kBadgeSize, kBadgeSize);
    popup._gameTypeImage = UiKit::AddImage(*badge, "", Engine::Color::White());
    popup._gameTypeImage->SetRaycastTarget(false);
}

void LobbyLayout::Description(GameplayLobbyPopup& popup, Engine::Transform& screen, float top, float height) {
    Ref<RectTransform> holder = UiKit::TopLeft(screen, "Description", MARGIN, top, WIDTH, height);
    Ref<RectTransform> card = UiKit::Card(*holder, "Card", {0.0f, 0.0f}, {WIDTH, height});
    // With a 12 unit inset, a card 351 wide and 100 high leaves 327 by 76 for the words. This text
    // does not go through OneLine, so it may run over several lines and shrinks only to fit the
    // box.
    Ref<RectTransform> text = UiKit::Stretch(*card, "Text", 12.0f);
    popup._gameTypeDescriptionText = UiKit::AddLabel(*text, "", "body", "ink");
    UiKit::FitDown(*popup._gameTypeDescriptionText, 10);
}

void LobbyLayout::Buttons(GameplayLobbyPopup& popup, Engine::Transform& screen, float playCentreY) {
    popup._playButton = PlayPill(screen, playCentreY);
    popup._closeButton = UiKit::CloseCross(screen);
}
