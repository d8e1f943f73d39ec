/*
 * Keeps one AvatarController as the shared instance and turns avatar ids into sprites. The
 * template fills the id table with sprite names only; GetAvatarSprite loads the picture when
 * asked. Awake checks the player's stored id against that table, so the table must be filled
 * before Awake runs.
 */
#include "game/profile/AvatarController.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "game/player/PlayerPrefsManager.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(AvatarController, "AvatarController", "Game") { type.Base<Engine::Behaviour>(); }

namespace {

constexpr int kAvatarCount = 12;

}  // namespace

const Engine::Template<AvatarController>& AvatarController::Template() {
    // Built and registered once, on the first call; later calls return the same object.
    static const Engine::Template<AvatarController> value = [] {
        Engine::Template<AvatarController> made("AvatarController", [](Engine::GameObject& root) {
            Engine::Ref<AvatarController> controller = root.AddComponent<AvatarController>();
            for (int id = 1; id <= kAvatarCount; ++id) {
                const std::string key = std::to_string(id);
                controller->_avatars.Add(key, Engine::SpriteRef("avatars/" + key));
            }
            return controller;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}

void AvatarController::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<AvatarController>(this);
    if (!_avatars.ContainsKey(PlayerPrefsManager::GetAvatarId()))
        PlayerPrefsManager::SetAvatarId(kDefaultAvatarId);
}

void AvatarController::OnDestroy() {
    // A duplicate destroyed in Awake comes through here too, and must not clear the first
    // controller's reference.
    if (_instance.Get() == this) _instance = nullptr;
}

std::vector<std::string> AvatarController::GetAvailableAvatars() const {
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(_avatars.Count()));
    for (const auto& entry : _avatars) ids.push_back(entry.Key);
    return ids;
}

std::shared_ptr<Engine::Sprite> AvatarController::GetAvatarSprite(const std::string& avatarId) const {
    Engine::SpriteRef sprite;
    // If the default id is missing as well, the reference stays unset and the result is null.
    if (!_avatars.TryGetValue(avatarId, sprite)) _avatars.TryGetValue(kDefaultAvatarId, sprite);
    return sprite.IsSet() ? Engine::Resources::LoadSprite(sprite.name) : nullptr;
}
