/*
 * Registers the game scene with a callback that puts a DemoStarter on it and hands it the options.
 * Its Start then opens the popup or demo that the chosen kind names, with the gallery as the
 * fallback, and does nothing when there is no popup controller.
 */
#include "app/demo/DemoScene.h"

#include "app/demo/GalleryPopup.h"
#include "app/demo/LobbyDemo.h"
#include "app/demo/RoundDemo.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "game/GameScene.h"
#include "game/popups/PopupController.h"

namespace App::Demo {
namespace {

// Opens the chosen demo once the scene's controller is awake.
class DemoStarter : public Engine::Behaviour {
public:
    DemoOptions options;

protected:
    void Start() override {
        Engine::Ref<PopupController> controller = PopupController::Instance();
        if (!controller) return;
        if (options.kind == DemoOptions::Kind::Round) {
            RoundDemo::Open(*controller, options);
        } else if (options.kind == DemoOptions::Kind::Online) {
            LobbyDemo::OpenOnline(GetGameObject(), *controller, options);
        } else if (options.kind == DemoOptions::Kind::SoloLobby) {
            LobbyDemo::OpenSoloLobby(*controller);
        } else {
            controller->OpenPopup(GalleryPopup::Template());
        }
    }
};

}  // namespace

int RegisterDemoScene(const DemoOptions& options) {
    // Captured by copy, since the argument may be the temporary made by the default {} and the
    // callback can outlive it.
    return GameScene::Register([options] {
        Engine::GameObject::Create("DemoStarter")->AddComponent<DemoStarter>()->options = options;
    });
}

}  // namespace App::Demo
