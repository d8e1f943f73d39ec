// The answer of "setAvatar.php"; nothing in it is read.
#pragma once

#include "runtime/TypeRegistration.h"

class SetAvatarData {
    RT_CLASS(SetAvatarData);
};
