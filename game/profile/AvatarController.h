// The avatars players choose from: avatar id (text) to sprite, in the order the profile screen pages
// through them. The scene holds one, made from its template; the profile bar and screen ask it for the
// sprite of a stored avatar id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/results/StringSpriteDictionary.h"

namespace Engine {
class Sprite;
}

class AvatarController : public Engine::Behaviour {
public:
    RT_CLASS(AvatarController);

    AvatarController() = default;

    static Engine::Ref<AvatarController> Instance() { return _instance; }

    // Ids "1" to "12", each with the sprite "avatars/<id>".
    static const Engine::Template<AvatarController>& Template();

    // Every avatar id, in the dictionary's order.
    std::vector<std::string> GetAvailableAvatars() const;
    // The id's sprite; an id that is not in the dictionary shows the sprite of "1". Null when the sprite
    // asset is missing (the image then shows nothing).
    std::shared_ptr<Engine::Sprite> GetAvatarSprite(const std::string& avatarId) const;

    const StrSpriteDict& Avatars() const { return _avatars; }

    static constexpr const char* kDefaultAvatarId = "1";

protected:
    // A second controller destroys its own object. The first becomes Instance and replaces a stored
    // avatar id that names no avatar (the fresh store's "0" among them) with "1".
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<AvatarController> _instance;

    StrSpriteDict _avatars;
};
