/*
 * Registers a scene whose builder puts the logo, when the popup controller and its logo are there,
 * at its start position before it creates the loader that will slide it in.
 */
#include "app/BootScene.h"

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/GameScene.h"
#include "game/loader/Loader.h"
#include "game/popups/PopupController.h"

namespace App {

int RegisterBootScene() {
    return GameScene::Register([] {
        if (const Engine::Ref<PopupController> controller = PopupController::Instance()) {
            if (const Engine::Ref<Engine::RectTransform>& logo = controller->LogoRectTransform())
                logo->SetAnchoredPosition({BOOT_LOGO_X, BOOT_LOGO_Y});
        }
        Engine::GameObject::Create("Loader")->AddComponent<Loader>();
    });
}

}  // namespace App
