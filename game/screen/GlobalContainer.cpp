/*
 * Marks its own object to be kept across scene loads on waking.
 */
#include "game/screen/GlobalContainer.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GlobalContainer, "GlobalContainer", "Game") { type.Base<Engine::Behaviour>(); }

void GlobalContainer::Awake() { Engine::Object::KeepAcrossSceneLoads(&GetGameObject()); }
