// The mediation stand-in's drawings, built in code on its own overlay canvas (kept across scene loads,
// sorting order 32000, one canvas unit per dp): the banner views, the full-screen test creatives (over a
// backdrop that takes every pointer) and the test panel. Scripts reach the buttons by name:
// "MediationTestInterstitial/CloseButton", "MediationTestRewarded/SkipButton",
// "MediationTestRewarded/CloseButton", "MediationTestPanel/CloseButton". Colours and sizes come from the
// theme. The buttons' handlers run inside the click. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"

namespace Engine {
class GameObject;
class Text;
class UiButton;
}  // namespace Engine

namespace Sdks::Mediation::Internal {

class CreativeScreens {
public:
    static constexpr int SORTING_ORDER = 32000;
    static constexpr std::string_view OVERLAY_NAME = "MediationOverlay";
    static constexpr std::string_view INTERSTITIAL_NAME = "MediationTestInterstitial";
    static constexpr std::string_view REWARDED_NAME = "MediationTestRewarded";
    static constexpr std::string_view PANEL_NAME = "MediationTestPanel";
    static constexpr std::string_view BANNER_NAME = "MediationBanner";

    // What a full-screen creative shows and what its buttons do.
    struct Creative {
        bool rewarded = false;
        std::string network;
        std::string ecpmText;
        std::string adUnitId;
        std::function<void()> onClose;
        std::function<void()> onSkip;
        std::function<void()> onClick;
    };

    CreativeScreens() = default;
    ~CreativeScreens();
    CreativeScreens(const CreativeScreens&) = delete;
    CreativeScreens& operator=(const CreativeScreens&) = delete;

    // One canvas unit per dp: the canvas scale follows the SDK's density.
    void SetDensity(float density);

    void OpenFullscreen(Creative creative);
    // The interstitial's close shows once `closeAvailable`; the rewarded's countdown reads "Reward in <n>"
    // while `secondsLeft` > 0, and its close shows once `closeAvailable`.
    void UpdateFullscreen(double secondsLeft, bool closeAvailable);
    void CloseFullscreen();
    bool FullscreenOpen() const;
    // Press the open creative's buttons as a tap would; false when absent or hidden.
    bool PressClose();
    bool PressSkip();
    bool PressBody();

    void OpenPanel(const std::vector<std::string>& lines, std::function<void()> onClose);
    void UpdatePanel(const std::vector<std::string>& lines);
    void ClosePanel();
    bool PanelOpen() const;

    // A hidden banner view; `onClick` runs when its creative is tapped.
    Engine::Ref<Engine::GameObject> CreateBannerView(std::function<void()> onClick);
    // Places the view (bottom-left corner and size in canvas units from the screen's bottom left) and sets
    // its text; an empty text draws the view without a creative.
    static void LayoutBannerView(Engine::GameObject& view, float left, float bottom, float width,
                                 float height, const std::string& text);

private:
    Engine::GameObject& Overlay();
    Engine::Ref<Engine::GameObject> _overlay;
    Engine::Ref<Engine::GameObject> _banners;
    Engine::Ref<Engine::GameObject> _fullscreen;
    Engine::Ref<Engine::GameObject> _panel;
    Engine::Ref<Engine::Text> _countdown;
    Engine::Ref<Engine::Text> _panelText;
    Engine::Ref<Engine::GameObject> _closeButton;
    Engine::Ref<Engine::GameObject> _skipButton;
    Engine::Ref<Engine::GameObject> _body;
    Engine::Ref<Engine::GameObject> _panelClose;
    bool _rewarded = false;
    float _density = 1.0f;
};

}  // namespace Sdks::Mediation::Internal
