/*
 * Builds the game's scene in code and registers it under its name. Build first creates the
 * long-lived objects and the camera, then one canvas whose safe-area panel holds the logo, the
 * popup column, the profile strip, the loading overlay and the toasts. The order in which these
 * are added is their drawing order, so moving a call changes what covers what. The helpers each
 * create one branch and wire its components. The popup controller comes last, because it is handed
 * references to parts made earlier.
 */
#include "game/GameScene.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Font.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/text/Text.h"
#include "game/look/SoundManager.h"
#include "game/look/UiKit.h"
#include "game/player/Achievements.h"
#include "game/player/FriendsManager.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/AvatarController.h"
#include "game/profile/ProfileGlass.h"
#include "game/reminder/NotificationManager.h"
#include "game/round/GameConfig.h"
#include "game/screen/FontController.h"
#include "game/screen/GlobalContainer.h"
#include "game/screen/SafeAreaAdjuster.h"
#include "game/screen/StandardCanvasScaler.h"

namespace {

using Engine::Ref;

// Canvas units the loading overlay reaches past each edge of the safe-area panel, so it covers the whole
// screen whatever the panel leaves out (notches, the banner's strip): more than any canvas is long.
constexpr float kLoadingBleed = 4000.0f;

// A full-height column of the reference width, centred on `parent`. The screens are laid out for that
// width: it is the whole canvas on screens up to 9:16, and the middle of the wider canvas that matching
// the height gives a tablet. The mask keeps what slides off the column (screens, the toast) out of the
// strips beside it.
Ref<Engine::RectTransform> Column(Engine::Transform& parent, std::string name) {
    // The x anchors coincide, so the width is taken as given. The y anchors span the parent, so a
    // height of 0 means no difference from the parent's height.
    Ref<Engine::RectTransform> column = UiKit::Rect(parent, std::move(name), {0.5f, 0.0f}, {0.5f, 1.0f},
                                                    {0.0f, 0.0f}, {GameScene::REFERENCE_WIDTH, 0.0f});
    column->GetGameObject().AddComponent<Engine::RectMask>();
    return column;
}

// The name is relative to the sounds folder. The result is passed on unchecked, so a caller gets
// whatever the loader returns.
SoundManager::Clip Sound(std::string_view name) {
    return Engine::Resources::LoadAudioClip("sounds/" + std::string(name));
}

// Puts the manager on one object and the audio sources on its children, then hands it the sources
// and clips. Nothing is played here: the music source only gets its clip and its looping.
void BuildSound() {
    Ref<Engine::GameObject> object = Engine::GameObject::Create("Sound");
    Ref<SoundManager> sound = object->AddComponent<SoundManager>();
    Ref<Engine::AudioSource> music =
        Engine::GameObject::Create("Music", &object->GetTransform())->AddComponent<Engine::AudioSource>();
    music->SetClip(Sound("music"));
    music->SetLoop(true);
    sound->SetMusicSource(music);
    std::vector<Ref<Engine::AudioSource>> effects;
    for (int i = 0; i < GameScene::EFFECT_SOURCES; ++i) {
        effects.push_back(Engine::GameObject::Create("Effect" + std::to_string(i), &object->GetTransform())
                              ->AddComponent<Engine::AudioSource>());
    }
    sound->SetSoundSources(std::move(effects));
    sound->SetUISlideClip(Sound("slide"));
    sound->SetButtonClickClip(Sound("click"));
    sound->SetAchievementEarnedClip(Sound("achievement"));
    sound->SetResultsOpenClip(Sound("results"));
    sound->SetScreenshotClip(Sound("shutter"));
    sound->SetWrongWordClip(Sound("wrong_word"));
    sound->SetAlreadyFoundWordClip(Sound("already_found"));
    sound->SetLast10SecondsClip(Sound("last_ten_seconds"));
    std::vector<SoundManager::Clip> words;
    // The order matters, as the list carries no lengths of its own: the clip for a word of n
    // letters sits at index n - MIN_WORD_LENGTH. Every length in the range needs a file with its
    // number in the name.
    for (int length = SoundManager::MIN_WORD_LENGTH; length <= SoundManager::MAX_WORD_LENGTH; ++length)
        words.push_back(Sound("word_" + std::to_string(length)));
    sound->SetWordEntryClips(std::move(words));
}

// The objects that live for the whole run.
void BuildGlobalContainer() {
    Ref<Engine::GameObject> object = Engine::GameObject::Create("GlobalContainer");
    object->AddComponent<GlobalContainer>();
    Ref<FontController> fonts = object->AddComponent<FontController>();
    fonts->avenirMedium = Engine::Font::Regular();
    fonts->avenirBold = Engine::Font::Bold();
    // The bold face fills the semi-bold slot as well.
    fonts->avenirSemiBold = Engine::Font::Bold();
    fonts->tmpFont = Engine::Font::Regular();
    object->AddComponent<NotificationManager>();
}

// Builds the overlay under the panel and returns its object, which Build passes to the popup
// controller.
Ref<Engine::GameObject> BuildLoading(Engine::Transform& panel) {
    Ref<Engine::RectTransform> overlay = UiKit::Stretch(panel, "Loading");
    // Both corners move out by the same amount, so the overlay stays centred on the panel and so
    // does the card in it. A panel of 400 by 700 gives an overlay of 8400 by 8700.
    overlay->SetOffsetMin({-kLoadingBleed, -kLoadingBleed});
    overlay->SetOffsetMax({kLoadingBleed, kLoadingBleed});
    // The dim is a pointer target: nothing below can be tapped while loading.
    UiKit::AddImage(*overlay, "", "dim");
    Ref<Engine::RectTransform> card = UiKit::Card(*overlay, "LoadingCard", {0.0f, 0.0f}, {200.0f, 120.0f});
    Ref<Engine::RectTransform> ring = UiKit::Centered(*card, "Spinner", {0.0f, 16.0f}, {40.0f, 40.0f});
    UiKit::AddImage(*ring, "ui/ring", "accent")->SetPreserveAspect(true);
    // Stretched across the card less 24 units: on a card 200 wide the label is 176 wide, centred
    // 30 units above the bottom edge.
    Ref<Engine::RectTransform> label =
        UiKit::Rect(*card, "Label", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 30.0f}, {-24.0f, 28.0f});
    UiKit::AddLabel(*label, "Loading…", "body", "ink");
    // Hidden from the start; otherwise the dim would catch every tap as soon as the scene opens.
    overlay->GetGameObject().SetActive(false);
    return Ref<Engine::GameObject>(&overlay->GetGameObject());
}

void BuildToast(Engine::Transform& panel) {
    Ref<Engine::RectTransform> column = Column(panel, "Toasts");
    // Anchored at the top centre; the toast places it at (410, -187) when a card comes.
    const Engine::Vector2 size{335.0f, 76.0f};
    // The holder is 40 units larger than the card each way, 375 by 116, which leaves 20 units
    // around it. It starts at the off-screen position, where the column's mask cuts it off.
    Ref<Engine::RectTransform> holder =
        UiKit::Rect(*column, "ToastHolder", {0.5f, 1.0f}, {0.5f, 1.0f}, {Toast::OFF_SCREEN_X, Toast::CARD_Y},
                    size + Engine::Vector2{40.0f, 40.0f});
    Ref<Engine::RectTransform> card = UiKit::Card(*holder, "ToastCard", {0.0f, 0.0f}, size);
    Ref<Engine::RectTransform> iconRect =
        UiKit::Rect(*card, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {44.0f, 0.0f}, {56.0f, 56.0f});
    Ref<Engine::Image> icon = UiKit::AddImage(*iconRect, "", Engine::Color::White());
    icon->SetPreserveAspect(true);
    // The texts begin to the right of the icon. On the card of 335 units the icon spans 16 to 72;
    // the text is 335 - 108 = 227 wide and centred 30 right of the middle, so it spans 84 to 311.
    // The description below uses the same numbers and must change with them.
    Ref<Engine::RectTransform> headerRect =
        UiKit::Rect(*card, "Header", {0.0f, 0.5f}, {1.0f, 0.5f}, {30.0f, 12.0f}, {-108.0f, 24.0f});
    Ref<Engine::Text> header =
        UiKit::AddLabel(*headerRect, "", "heading", "ink", Engine::TextAnchor::MiddleLeft);
    Ref<Engine::RectTransform> descriptionRect =
        UiKit::Rect(*card, "Description", {0.0f, 0.5f}, {1.0f, 0.5f}, {30.0f, -12.0f}, {-108.0f, 20.0f});
    Ref<Engine::Text> description =
        UiKit::AddLabel(*descriptionRect, "", "caption", "inkMuted", Engine::TextAnchor::MiddleLeft);
    Ref<Toast> toast = holder->GetGameObject().AddComponent<Toast>();
    // The toast gets the holder and not the inner card, so moving it takes the card, the icon and
    // both texts along.
    toast->SetCard(holder);
    toast->SetIcon(icon);
    toast->SetHeader(header);
    toast->SetDescription(description);
}

}  // namespace

// Creates everything in the current scene and returns the canvas. Each call builds a complete new
// set of objects, as nothing here looks for existing ones.
Ref<Engine::Canvas> GameScene::Build() {
    // Held for the whole build, so the background colour and the popup curve come from the same
    // theme.
    const std::shared_ptr<const Theme> theme = Theme::Current();
    BuildGlobalContainer();
    Ref<Engine::GameObject> cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject->AddComponent<Engine::Camera>()->SetBackgroundColor(theme->PaletteColor("backgroundBottom"));
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();

    Ref<Engine::GameObject> canvasObject = Engine::GameObject::Create("GameCanvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    Ref<Engine::Canvas> canvas = canvasObject->AddComponent<Engine::Canvas>();
    Ref<Engine::CanvasScaler> scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({REFERENCE_WIDTH, REFERENCE_HEIGHT});
    scaler->SetScreenMatch(Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    // Starts with the canvas matched to the width. StandardCanvasScaler is given this scaler next;
    // when the height is matched instead, the canvas can be wider than the reference, which is
    // what Column allows for.
    scaler->SetMatchWidthOrHeight(0.0f);
    canvasObject->AddComponent<StandardCanvasScaler>()->canvasScaler = scaler;
    canvasObject->AddComponent<Engine::GraphicRaycaster>();
    Engine::Transform& root = canvasObject->GetTransform();

    // A child of the canvas root and not of the safe area, so it also fills the screen behind
    // notches and the banner's strip. Being added first, it is drawn under everything else.
    Ref<Engine::RectTransform> background = UiKit::Stretch(root, "Background");
    // Only decoration: as a raycast target it would take the taps that miss every control.
    UiKit::AddImage(*background, "ui/background", "card")->SetRaycastTarget(false);

    // Everything but the background keeps to the device's safe area, above the banner's strip; the
    // children draw in this order.
    Ref<Engine::RectTransform> safeArea = UiKit::Stretch(root, "SafeArea");
    safeArea->GetGameObject().AddComponent<ScreenManagement::SafeAreaAdjuster>();
    Engine::Transform& panel = *safeArea;

    Ref<Engine::RectTransform> logoRect =
        UiKit::Rect(panel, "Logo", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -64.0f}, {220.0f, 56.0f});
    Ref<Engine::Image> logo = UiKit::AddImage(*logoRect, "ui/capsule", "accent");
    logo->SetRaycastTarget(false);
    // The title is a child of the logo's rectangle, so it follows when the popup controller moves
    // the logo.
    UiKit::Label(*logoRect, "Title", "WORD GAME", "title", "accentText");

    Ref<Engine::RectTransform> container = Column(panel, "Popups");
    // The profile bar's strip under the menu's header, over the screens, as wide as they are.
    Ref<Engine::RectTransform> profileRect =
        UiKit::Rect(panel, "ProfileGlass", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -100.0f},
                    {REFERENCE_WIDTH, 120.0f}, {0.5f, 1.0f});
    Ref<ProfileGlass> profileGlass = profileRect->GetGameObject().AddComponent<ProfileGlass>();
    Ref<Engine::GameObject> loading = BuildLoading(panel);
    // Added after the loading overlay, so a toast stays visible above the dim.
    BuildToast(panel);
    BuildSound();

    Engine::GameObject::Create("Achievements")->AddComponent<Achievements>();
    Engine::GameObject::Create("FriendsManager")->AddComponent<FriendsManager>();
    Engine::Instantiate(AvatarController::Template());
    // The round clock runs in every frame of the scene.
    Engine::GameObject::Create("GameConfig")->AddComponent<GameConfig>();

    Ref<PopupController> controller =
        Engine::GameObject::Create("PopupController")->AddComponent<PopupController>();
    // The setters take finished parts, so all of them have to be built before this point.
    controller->SetPopupContainer(container);
    controller->SetLogo(logo);
    controller->SetLogoRectTransform(logoRect);
    controller->SetLoading(loading);
    controller->SetProfileGlass(profileGlass);
    controller->SetAnimationCurve(theme->PopupCurve());
    return canvas;
}

// Gives the scene manager a function that builds the scene, and returns the number RegisterScene
// answers with. The callback may be empty; if set, it runs after Build, when all the scene's
// objects exist.
int GameScene::Register(std::function<void()> then) {
    // The callback is moved into the lambda, which may run long after this function has returned.
    // It is called without being consumed, so loading the scene again runs it again.
    return Engine::SceneManager::RegisterScene(std::string(NAME), [then = std::move(then)] {
        Build();
        if (then) then();
    });
}
