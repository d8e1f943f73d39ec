// The SDK's build-time UI configuration: the templates of its own canvas and standing overlays, read
// from the asset "ResourceData" on first use and kept for the run.
#pragma once

#include <memory>

#include "engine/GameObject.h"
#include "engine/TemplateRef.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Core {

class ResourceData {
public:
    RT_CLASS(ResourceData);

    // The loaded asset, or an empty record (with a console error) when it is missing or broken.
    static const ResourceData& Instance();
    // For tests: forgets the loaded asset.
    static void ResetForTests();

    Engine::TemplateRef<Engine::GameObject> AdminPanel;
    Engine::TemplateRef<Engine::GameObject> AdminPanelButton;
    Engine::TemplateRef<Engine::GameObject> ScreenShotButton;
    Engine::TemplateRef<Engine::GameObject> HeaderArea;
    Engine::TemplateRef<Engine::GameObject> Canvas;
    Engine::TemplateRef<Engine::GameObject> LoadingBlocker;

private:
    static inline std::shared_ptr<const ResourceData> _Instance;
};

}  // namespace Zorv::Ostrel::Core
