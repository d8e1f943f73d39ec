// App icons by app name, for cross-promotion rows; stored in the resource asset as two parallel arrays.
#pragma once

#include <string>

#include "engine/SpriteRef.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/SerializableDictionary.h"

namespace Zorv::Ostrel::Core {

class AppIconData : public Tools::SerializableDictionary<std::string, Engine::SpriteRef> {
    RT_CLASS(AppIconData);
};

}  // namespace Zorv::Ostrel::Core
