/*
 * Registers the request type and supplies its operation, whose single item takes the avatar id.
 */
#include "game/server/SetAvatarRequest.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(SetAvatarRequest, "SetAvatarRequest", "Game") { type.Base<DataRequest>(); }

std::string SetAvatarRequest::Operation() { return "setAvatar.php?avatar={0}"; }
