#include "app/demo/DemoScene.h"

#include "app/demo/GalleryPopup.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "game/GameScene.h"
#include "game/popups/PopupController.h"

namespace App::Demo {
namespace {

// Opens the gallery once the scene's controller is awake.
class DemoStarter : public Engine::Behaviour {
protected:
    void Start() override {
        if (Engine::Ref<PopupController> controller = PopupController::Instance())
            controller->OpenPopup(GalleryPopup::Template());
    }
};

}  // namespace

int RegisterDemoScene() {
    return GameScene::Register(
        [] { Engine::GameObject::Create("DemoStarter")->AddComponent<DemoStarter>(); });
}

}  // namespace App::Demo
