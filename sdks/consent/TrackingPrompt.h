// The tracking authorization's prompt: its own overlay canvas, kept across scene loads and above every
// other canvas, with a dim that catches every pointer and a card holding a title, a short explanation and
// two buttons of equal weight, "TrackingPrompt/Allow" and "TrackingPrompt/AskNotToTrack" (the names input
// scripts tap). Colours and sizes come from the Theme.
#pragma once

#include <functional>
#include <string_view>

#include "engine/Ref.h"

namespace Engine {
class GameObject;
}

namespace Sdks::Consent::Internal {

class TrackingPrompt {
public:
    static constexpr std::string_view ROOT_NAME = "TrackingPrompt";
    static constexpr std::string_view ALLOW_NAME = "Allow";
    static constexpr std::string_view ASK_NOT_TO_TRACK_NAME = "AskNotToTrack";
    // Above the consent notice (30000): the platform asks first.
    static constexpr int SORTING_ORDER = 32000;

    TrackingPrompt() = delete;

    // Builds the prompt; each button's click runs its handler (the caller closes the prompt).
    static Engine::Ref<Engine::GameObject> Open(std::function<void()> onAllow,
                                                std::function<void()> onAskNotToTrack);
};

}  // namespace Sdks::Consent::Internal
