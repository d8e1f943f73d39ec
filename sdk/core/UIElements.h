// The SDK's own canvas, kept across scene loads, and its standing overlays under it, created lazily from
// the templates of ResourceData. An element destroyed by anyone is made again at its next request.
#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace Zorv::Ostrel::Core::Internal {

class UIElements {
public:
    UIElements() = delete;

    static Engine::Ref<Engine::Transform> CanvasTransform();
    static Engine::Ref<Engine::GameObject> LoadingBlocker();
    static Engine::Ref<Engine::GameObject> AdminPanelButton();
    // Inactive when new.
    static Engine::Ref<Engine::GameObject> AdminPanel();
    static Engine::Ref<Engine::GameObject> ScreenShotButton();
    static Engine::Ref<Engine::GameObject> HeaderArea();

    // For tests: forgets the cached elements (the objects stay).
    static void ResetForTests();

private:
    static inline Engine::Ref<Engine::Transform> _CanvasTransform;
    static inline Engine::Ref<Engine::GameObject> _LoadingBlocker;
    static inline Engine::Ref<Engine::GameObject> _AdminPanelButton;
    static inline Engine::Ref<Engine::GameObject> _AdminPanel;
    static inline Engine::Ref<Engine::GameObject> _ScreenShotButton;
    static inline Engine::Ref<Engine::GameObject> _HeaderArea;
};

}  // namespace Zorv::Ostrel::Core::Internal
